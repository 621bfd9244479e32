#include "sheet/sheetlayout.h"

#include "sheet/extentcanvas.h"
#include "sheet/framelabels.h"
#include "sheet/markup.h"
#include "sheet/practice.h"
#include "sheet/tate.h"

#include <algorithm>
#include <cmath>

namespace pelimo {

float sheetScale(int Width, int Height)
{
    if (Width <= 0)
        return 1.0f;
    return static_cast<float>(std::min(static_cast<double>(Width) / kSheetWidth,
                                       static_cast<double>(Height) / kSheetHeight));
}

int Scaled(float scale, double v)
{
    const double pixels = std::nearbyint(static_cast<double>(scale) * v);
    // Saturate rather than overflow on absurd page sizes.
    return static_cast<int>(std::clamp(pixels, -2147483648.0, 2147483647.0));
}

namespace {

// One row per band of question counts: the layout of the counts up to lastCount.
struct Band {
    int lastCount;
    SheetLayout layout;
};

constexpr Band kBands[] = {
    {10, {{410, 90, 440, 270}, {410, 272, 440, 302}, 350, 12, 385, 6, 420, 14, 28}},
    {12, {{415, 90, 440, 270}, {415, 272, 440, 302}, 375, 10, 400, 5, 425, 12, 22}},
    {15, {{418, 95, 440, 270}, {418, 272, 440, 300}, 375, 10, 400, 5, 425, 10, 20}},
    {17, {{420, 100, 440, 270}, {420, 272, 440, 295}, 378, 8, 402, 3, 430, 8, 14}},
    {20, {{420, 120, 440, 270}, {420, 272, 440, 290}, 380, 6, 400, 3, 430, 7, 13}},
};

constexpr int kTop = 28;           // T: top of the message and of every question column
constexpr int kMessageCell = 10;

const Band *bandFor(int count)
{
    if (count < 1 || count > kMaxQuestions)
        return nullptr;
    for (const Band &band : kBands) {
        if (count <= band.lastCount)
            return &band;
    }
    return nullptr;
}

void drawFrame(Canvas &canvas, float scale, const SheetFrame &f)
{
    canvas.rectangle(Scaled(scale, f.x1), Scaled(scale, f.y1), Scaled(scale, f.x2), Scaled(scale, f.y2));
}

const QByteArray kColumnMeasure("\x82\x50");  // １, the width of one question column
const QByteArray kKeyMark("\x89\xF0\x93\x9A");  // 解答

// Where No.N goes, in device pixels, with its font height set on the canvas: its top left,
// and the right edge and bottom of a key's 解答 at its left.
struct LabelPlace {
    int x;
    int y;
    int markRight;
    int markBottom;
};

LabelPlace placeLabel(Canvas &canvas, float scale, const SheetLayout &layout, const QByteArray &label)
{
    if (!layout.labelAtRight) {
        canvas.setFontHeight(Scaled(scale, layout.labelHeight));
        return {Scaled(scale, layout.labelX), Scaled(scale, kTop - 10), Scaled(scale, layout.labelX - 3),
                Scaled(scale, kTop - 10 + layout.labelHeight)};
    }
    // The strip above the columns holds nothing else but 解答: No.N takes at most its right
    // half, from a little above the circled numbers up, and a long number is set smaller.
    const int right = Scaled(scale, layout.upper.x2);
    const int bottom = Scaled(scale, kTop - 2);
    const int room = right - Scaled(scale, kSheetWidth / 2.0);
    const int tallest = bottom - Scaled(scale, 1);
    int height = Scaled(scale, layout.labelHeight);
    for (;;) {
        canvas.setFontHeight(height);
        const int width = canvas.textWidth(label);
        const int textHeight = canvas.textHeight(label);
        if (height <= 1 || (width <= room && textHeight <= tallest))
            return {right - width, bottom - textHeight, right - width - Scaled(scale, 3), bottom};
        height = std::max(1, std::min({height - 1, height * room / std::max(width, 1),
                                       height * tallest / std::max(textHeight, 1)}));
    }
}

QByteArray sheetLabel(const SheetContent &content)
{
    return "No." + QByteArray::number(content.printNumber);
}

// 解答 in the empty strip above the columns, left of the number and level with its bottom:
// a quarter taller than a question's characters, so that it is seen first, as far as the
// strip holds it, and framed in black, so that a copier that drops the red still tells the
// key from its sheet.
void drawKeyMark(Canvas &canvas, float scale, const SheetContent &content, const SheetLayout &band)
{
    const int markHeight = (band.questionHeight * 5 + 3) / 4;
    const LabelPlace label = placeLabel(canvas, scale, band, sheetLabel(content));
    const int pad = Scaled(scale, 1.5);
    canvas.setFontHeight(std::min(Scaled(scale, markHeight), label.markBottom - 2 * pad));
    const int width = canvas.textWidth(kKeyMark);
    const int height = canvas.textHeight(kKeyMark);
    const int right = label.markRight;
    const int markX = right - pad - width;
    const int markY = label.markBottom - height;
    canvas.setTextColor(kKeyColor);
    canvas.textOut(markX, markY, kKeyMark);
    canvas.setTextColor(qRgb(0, 0, 0));
    canvas.setPenWidth(std::max(2, Scaled(scale, 1)));
    canvas.rectangle(markX - pad, markY - pad, right, markY + height + pad);
    canvas.setPenWidth(1);
}

// The columns of a large-print sheet, from column slot a on, pitch apart: a question too long
// for its tier runs on into the slot at its left, and one that would run on past the last slot
// of a tier starts the next tier.
void drawRunningOn(Canvas &canvas, float scale, const SheetJob &job, int a, int pitch, int w, const AnswerFaces *faces)
{
    const SheetLayout &layout = *job.layout;
    const int cell = Scaled(scale, layout.cell);
    const int tierStep = layout.secondTop > 0 ? layout.secondTop - kTop : 0;
    int tier = 0;
    int slot = 0;
    for (int i = 0; i < job.questionCount; ++i) {
        const QByteArray &line = job.questionList.at(i);
        const QList<Ruby> ruby = job.furigana ? job.furigana->value(line) : QList<Ruby>();
        auto column = [&](Canvas &target) {
            const int top = Scaled(scale, kTop + tier * tierStep);
            return Tate(target, a - pitch * slot, top, cell, circledNumber(i + 1), line, job.crossLines, job.kind,
                        ruby, faces, RunOn{top + Scaled(scale, layout.tierLength), pitch > 0 ? pitch : w, layout.largeReadings});
        };
        if (slot > 0 && tierStep > 0) {
            ExtentCanvas probe(canvas, Scaled(scale, kSheetHeight), 4 * cell);
            if (slot + column(probe) > layout.perTier) {
                ++tier;
                slot = 0;
            }
        }
        slot += column(canvas);
        if (slot >= layout.perTier && tierStep > 0) {
            ++tier;
            slot = 0;
        }
    }
}

} // namespace

std::optional<SheetLayout> sheetLayout(int count)
{
    const Band *band = bandFor(count);
    if (!band)
        return std::nullopt;
    return band->layout;
}

SheetJob sheetJob(const SheetContent &content, bool crossLines, QPageSize::PageSizeId page)
{
    SheetJob job;
    static_cast<SheetContent &>(job) = content;
    job.crossLines = crossLines;
    job.layout = sheetLayout(content.questionCount);
    job.page = page;
    return job;
}

std::optional<QuestionColumns> questionColumns(int count)
{
    const std::optional<SheetLayout> layout = sheetLayout(count);
    if (!layout)
        return std::nullopt;
    return QuestionColumns{kTop, layout->cell, layout->questionHeight, layout->left};
}

QByteArray circledNumber(int k)
{
    const char bytes[2] = {'\x87', static_cast<char>(0x3F + k)};
    return QByteArray(bytes, 2);
}

void paintSheetHead(Canvas &canvas, float scale, const SheetContent &content, const SheetLayout &layout, bool crossLines)
{
    const auto Scaled = [scale](double v) { return pelimo::Scaled(scale, v); };
    canvas.setPenColor(qRgb(0, 0, 0));
    canvas.setPenWidth(2);
    drawFrame(canvas, scale, layout.upper);
    drawFrame(canvas, scale, layout.lower);

    canvas.setPenWidth(1);
    canvas.setBrushStyle(BrushStyle::Clear);

    canvas.setFontName(content.messageFontName);
    canvas.setFontHeight(Scaled(layout.messageHeight));
    Tate(canvas, Scaled(layout.messageX), Scaled(kTop), Scaled(kMessageCell), content.questionMessage, crossLines);

    canvas.setFontName(content.questionFontName);
    const QByteArray label = sheetLabel(content);
    const LabelPlace place = placeLabel(canvas, scale, layout, label);
    canvas.textOut(place.x, place.y, label);
}

void PaintStuff(Canvas &canvas, int Width, int Height, const SheetJob &job)
{
    const float scale = sheetScale(Width, Height);
    // Sheet units in device pixels at the scale of this paint.
    const auto Scaled = [scale](double v) { return pelimo::Scaled(scale, v); };

    canvas.setBrushStyle(BrushStyle::Solid);
    canvas.setBrushColor(qRgb(255, 255, 255));
    canvas.setPenColor(qRgb(255, 255, 255));
    canvas.rectangle(0, 0, Scaled(kSheetWidth - 1), Scaled(kSheetHeight - 1));

    if (job.kind == SheetKind::Practice)
        return paintPractice(canvas, scale, job);
    const int n = job.questionCount;
    if (!job.layout || n < 1 || n > kMaxQuestions)
        return;
    const SheetLayout &layout = *job.layout;
    const bool crossLines = job.crossLines;

    paintSheetHead(canvas, scale, job, layout, crossLines);
    if (job.kind == SheetKind::Key || job.kind == SheetKind::ReadingKey)
        drawKeyMark(canvas, scale, job, layout);
    if (job.labels)
        drawFrameLabels(canvas, scale, layout);

    canvas.setFontHeight(Scaled(layout.questionHeight));
    const int w = canvas.textWidth(kColumnMeasure);
    int a = Scaled(layout.left);
    const bool reading = job.kind == SheetKind::Reading || job.kind == SheetKind::ReadingKey;
    const bool readingBoxes = reading ? anyHoldsAnswer(job.questionList, n)
                                      : job.asksReading ? *job.asksReading : anyAsksReading(job.questionList, n);
    if (readingBoxes) {
        // The first column's reading boxes stay clear of the message at its right; a sheet
        // without them is its writing test.
        const int reach = readingBoxReach(Scaled(layout.cell), Scaled(layout.questionHeight), w, layout.largeReadings);
        a = std::min(a, Scaled(layout.messageX - 2) - reach);
    }
    // The columns across one tier; with one there is no pitch to compute.
    const int across = std::clamp(layout.perTier, 1, n);
    const int pitch = across > 1 ? (a - w * across) / (across - 1) + w : 0;
    const int cell = Scaled(layout.cell);
    const AnswerFaces strokeOrder{kStrokeOrderFace, job.questionFontName};
    const AnswerFaces *faces = job.strokeOrder && job.kind == SheetKind::Key ? &strokeOrder : nullptr;
    if (layout.tierLength > 0)
        return drawRunningOn(canvas, scale, job, a, pitch, w, faces);
    for (int i = 0; i < n; ++i) {
        const QByteArray &line = job.questionList.at(i);
        const bool lower = i >= across;
        Tate(canvas, a - pitch * (lower ? i - across : i), Scaled(lower ? layout.secondTop : kTop), cell,
             circledNumber(i + 1), line, crossLines, job.kind,
             job.furigana ? job.furigana->value(line) : QList<Ruby>(), faces);
    }
}

} // namespace pelimo
