#include "sheet/sheetlayout.h"

#include "sheet/markup.h"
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

struct Frame {
    int x1, y1, x2, y2;
};

// One row per band of question counts; all values in sheet units.
struct Band {
    int lastCount;
    Frame upper;
    Frame lower;
    int left;           // L: left edge of the first (right-most) question column
    int messageHeight;
    int messageX;
    int labelHeight;
    int labelX;
    int questionHeight;
    int cell;
};

constexpr Band kBands[] = {
    {10, {410, 90, 440, 270}, {410, 272, 440, 302}, 350, 12, 385, 6, 420, 14, 28},
    {12, {415, 90, 440, 270}, {415, 272, 440, 302}, 375, 10, 400, 5, 425, 12, 22},
    {15, {418, 95, 440, 270}, {418, 272, 440, 300}, 375, 10, 400, 5, 425, 10, 20},
    {17, {420, 100, 440, 270}, {420, 272, 440, 295}, 378, 8, 402, 3, 430, 8, 14},
    {20, {420, 120, 440, 270}, {420, 272, 440, 290}, 380, 6, 400, 3, 430, 7, 13},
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

void drawFrame(Canvas &canvas, float scale, const Frame &f)
{
    canvas.rectangle(Scaled(scale, f.x1), Scaled(scale, f.y1), Scaled(scale, f.x2), Scaled(scale, f.y2));
}

const QByteArray kColumnMeasure("\x82\x50");  // １, the width of one question column
const QByteArray kKeyMark("\x89\xF0\x93\x9A");  // 解答

// 解答 in the empty strip above the columns, left of the number and level with its bottom:
// a quarter taller than a question's characters, so that it is seen first, and framed in
// black, so that a copier that drops the red still tells the key from its sheet.
void drawKeyMark(Canvas &canvas, float scale, const Band &band)
{
    const int markHeight = (band.questionHeight * 5 + 3) / 4;
    const int bottom = kTop - 10 + band.labelHeight;
    const int pad = Scaled(scale, 1.5);
    canvas.setFontHeight(Scaled(scale, markHeight));
    const int width = canvas.textWidth(kKeyMark);
    const int height = canvas.textHeight(kKeyMark);
    const int right = Scaled(scale, band.labelX - 3);
    const int markX = right - pad - width;
    const int markY = Scaled(scale, bottom) - height;
    canvas.setTextColor(kKeyColor);
    canvas.textOut(markX, markY, kKeyMark);
    canvas.setTextColor(qRgb(0, 0, 0));
    canvas.setPenWidth(std::max(2, Scaled(scale, 1)));
    canvas.rectangle(markX - pad, markY - pad, right, markY + height + pad);
    canvas.setPenWidth(1);
}

} // namespace

std::optional<QuestionColumns> questionColumns(int count)
{
    const Band *band = bandFor(count);
    if (!band)
        return std::nullopt;
    return QuestionColumns{kTop, band->cell, band->questionHeight, band->left};
}

QByteArray circledNumber(int k)
{
    const char bytes[2] = {'\x87', static_cast<char>(0x3F + k)};
    return QByteArray(bytes, 2);
}

void PaintStuff(Canvas &canvas, int Width, int Height, const SheetContent &content, bool crossLines)
{
    const float scale = sheetScale(Width, Height);
    // Sheet units in device pixels at the scale of this paint.
    const auto Scaled = [scale](double v) { return pelimo::Scaled(scale, v); };

    canvas.setBrushStyle(BrushStyle::Solid);
    canvas.setBrushColor(qRgb(255, 255, 255));
    canvas.setPenColor(qRgb(255, 255, 255));
    canvas.rectangle(0, 0, Scaled(kSheetWidth - 1), Scaled(kSheetHeight - 1));

    const int n = content.questionCount;
    const Band *band = bandFor(n);
    if (!band)
        return;

    canvas.setPenColor(qRgb(0, 0, 0));
    canvas.setPenWidth(2);
    drawFrame(canvas, scale, band->upper);
    drawFrame(canvas, scale, band->lower);

    canvas.setPenWidth(1);
    canvas.setBrushStyle(BrushStyle::Clear);

    canvas.setFontName(content.messageFontName);
    canvas.setFontHeight(Scaled(band->messageHeight));
    Tate(canvas, Scaled(band->messageX), Scaled(kTop), Scaled(kMessageCell), content.questionMessage, crossLines);

    canvas.setFontName(content.questionFontName);
    canvas.setFontHeight(Scaled(band->labelHeight));
    canvas.textOut(Scaled(band->labelX), Scaled(kTop - 10), "No." + QByteArray::number(content.printNumber));
    if (content.kind == SheetKind::Key || content.kind == SheetKind::ReadingKey)
        drawKeyMark(canvas, scale, *band);

    const QuestionColumns columns = *questionColumns(n);
    canvas.setFontHeight(Scaled(columns.fontHeight));
    const int w = canvas.textWidth(kColumnMeasure);
    int a = Scaled(columns.left);
    const bool reading = content.kind == SheetKind::Reading || content.kind == SheetKind::ReadingKey;
    if (reading && std::any_of(content.questionList.cbegin(), content.questionList.cbegin() + n, holdsAnswer)) {
        // The first column's reading boxes stay clear of the message at its right; a sheet
        // without answers is its writing test.
        const int reach = readingBoxReach(Scaled(columns.cell), Scaled(columns.fontHeight), w);
        a = std::min(a, Scaled(band->messageX - 2) - reach);
    }
    // With one question there is no pitch to compute.
    const int pitch = n > 1 ? (a - w * n) / (n - 1) + w : 0;
    const int cell = Scaled(columns.cell);
    for (int i = 0; i < n; ++i) {
        const QByteArray &line = content.questionList.at(i);
        Tate(canvas, a - pitch * i, Scaled(columns.top), cell, circledNumber(i + 1), line, crossLines, content.kind,
             content.furigana ? content.furigana->value(line) : QList<Ruby>());
    }
}

} // namespace pelimo
