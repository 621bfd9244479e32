#include "sheet/largeprint.h"

#include "core/questionfile.h"
#include "core/sjis.h"
#include "sheet/extentcanvas.h"
#include "sheet/sheetlayout.h"

#include <algorithm>
#include <climits>

namespace pelimo {

namespace {

// Columns are measured at the markup check's scale, so that the two agree on what fits.
constexpr int kMeasureScale = 4;
// Room left at the bottom of a tier for a column that rounds longer at another scale.
constexpr int kSlack = 2;
// The largest cell: half as large again as the ten-question sheet's, for one to a few
// questions, which would otherwise fill the page with a single box.
constexpr int kLargestCell = 42;
constexpr int kOneTierMost = 10;
constexpr int kMostTiers = 3;
// The tallest No.N: it stands 10 above the columns' top.
constexpr int kLargestLabel = 9;

// Of a very long line only the start is measured, as the markup check does: 64 KB run far past
// any tier, and the preview of a line of 100 MB is not measured at every size in full.
QByteArray measuredPart(const QByteArray &line)
{
    constexpr qsizetype kMeasuredBytes = 64 * 1024;
    if (line.size() <= kMeasuredBytes)
        return line;
    qsizetype end = 0;
    while (end < kMeasuredBytes)
        end += sjis::charLength(line, end);
    return line.first(std::min(end, line.size()));
}


// Whether `columns` columns of `font` sit side by side between `left` and the right-most
// column, each as wide as `wide` measured it (a box with its reading at its right), clear of
// the next.
bool fitsAcross(int columns, int font, int wide, int left)
{
    if (columns <= 1)
        return true;
    const int pitch = (left - font) / (columns - 1);
    return pitch >= wide + 2;
}

// The length of each of `tiers` tiers, the gaps between them taken off the page.
int tierLength(int tiers, int top)
{
    return (kSheetHeight - top - (tiers - 1) * kLargeTierGap) / tiers;
}

// The largest columns in `tiers` tiers, or nothing where none beats today's sheet.
std::optional<LargeColumns> largestIn(Canvas &measure, int tiers, int count, const QList<QByteArray> &lines,
                                      const QByteArray &fontName, SheetKind kind, const QuestionColumns &today)
{
    const int scale = kMeasureScale;
    const int length = tierLength(tiers, today.top);
    const int room = (length - kSlack) * scale;
    ExtentCanvas extent(measure, room, 4 * kLargestCell * scale);
    extent.setFontName(fontName);

    // The font is at most half the cell, as on the ten-question sheet, and where a column needs
    // it as little as two fifths of it, never less than today's: a larger box to write in
    // matters more than larger print to read.
    const auto mostFont = [&](int cell) { return std::max(today.fontHeight, (cell + 1) / 2); };
    const auto leastFont = [&](int cell) { return std::max(today.fontHeight, (2 * cell + 4) / 5); };
    // The columns a line takes at a size, 0 where it runs past the second; `wide` keeps how
    // wide the widest column is drawn and `reach` how far right of its left edge one reaches,
    // in sheet units, rounded up. A column that runs on is measured with its second on it.
    int wide = 0;
    int reach = 0;
    auto columnsOf = [&](qsizetype i, int cell, int font) {
        extent.reset();
        extent.setFontHeight(font * scale);
        const int columns = Tate(extent, kLargeLeft * scale, 0, cell * scale, circledNumber(int(i % count) + 1),
                                 measuredPart(lines.at(i)), true, kind, {}, nullptr, RunOn{room, 1, true});
        if (extent.right() > extent.left()) {
            wide = std::max(wide, (extent.right() - extent.left() + scale - 1) / scale);
            reach = std::max(reach, (extent.right() - kLargeLeft * scale + scale - 1) / scale);
        }
        return extent.reachesPastBottom() ? 0 : columns;
    };
    // The first column keeps its readings, and a reading test's boxes for them, clear of the
    // message.
    const int messageX = sheetLayout(kOneTierMost)->messageX;

    // In one tier today's cells make today's sheet, and so do up to ten questions in any; more
    // in several tiers at today's cells leave no half of the page empty.
    const int smallest = tiers == 1 || count <= kOneTierMost ? today.cell + 1 : today.cell;
    for (int cell = kLargestCell, font = mostFont(cell); cell >= smallest;) {
        // A question that runs on takes two slots; one that would run on past a tier's last
        // slot starts the next tier, which leaves a slot empty at most once a tier.
        int taken = 0;
        int runOns = 0;
        wide = font;
        reach = font;
        bool fits = true;
        for (qsizetype i = 0; fits && i < lines.size(); ++i) {
            const int columns = columnsOf(i, cell, font);
            fits = columns > 0;
            taken += columns;
            runOns += columns > 1;
        }
        const int perTier = (taken + tiers - 1) / tiers + (tiers > 1 && runOns > 0 ? 1 : 0);
        const int left = std::min(kLargeLeft, messageX - 2 - reach);
        if (fits && fitsAcross((count + tiers - 1) / tiers, font, wide, left) && fitsAcross(perTier, font, wide, left))
            return LargeColumns{cell, font, perTier, tiers > 1 ? today.top + length + kLargeTierGap : 0, length, left};
        // The next smaller size: a smaller font for the cell, else the next cell.
        if (font > leastFont(cell)) {
            --font;
        } else {
            --cell;
            font = std::min(font, mostFont(cell));
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<LargeColumns> largeColumns(Canvas &measure, int count, const QList<QByteArray> &lines,
                                         const QByteArray &fontName, SheetKind kind)
{
    const std::optional<QuestionColumns> today = questionColumns(count);
    if (!today)
        return std::nullopt;
    // Of one, two or three tiers the one with the largest boxes, the fewer tiers where equal.
    std::optional<LargeColumns> best;
    for (int tiers = 1; tiers <= std::min(kMostTiers, count); ++tiers) {
        const std::optional<LargeColumns> in = largestIn(measure, tiers, count, lines, fontName, kind, *today);
        if (in && (!best || std::pair(in->cell, in->fontHeight) > std::pair(best->cell, best->fontHeight)))
            best = in;
    }
    return best;
}

std::optional<qsizetype> sizeHeldDownBy(Canvas &measure, int count, const QList<QByteArray> &lines,
                                        const QByteArray &fontName, SheetKind kind)
{
    const std::optional<QuestionColumns> today = questionColumns(count);
    if (!today || lines.size() < 2)
        return std::nullopt;
    // The longest question and the shortest, measured in one unbroken column.
    ExtentCanvas extent(measure, INT_MAX / 2, 0);
    extent.setFontName(fontName);
    qsizetype longest = 0;
    qsizetype shortest = 0;
    int longestReach = INT_MIN;
    int shortestReach = INT_MAX;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        extent.reset();
        extent.setFontHeight(today->fontHeight * kMeasureScale);
        Tate(extent, today->left * kMeasureScale, 0, today->cell * kMeasureScale, circledNumber(1),
             measuredPart(lines.at(i)), true, kind);
        if (extent.reach() > longestReach) {
            longestReach = extent.reach();
            longest = i;
        }
        if (extent.reach() < shortestReach) {
            shortestReach = extent.reach();
            shortest = i;
        }
    }
    const auto cellOf = [&](const QList<QByteArray> &sheet) {
        const std::optional<LargeColumns> large = largeColumns(measure, count, sheet, fontName, kind);
        return large ? large->cell : today->cell;
    };
    // Named where it costs a tenth of the box or more: a little less is not worth a change.
    QList<QByteArray> without = lines;
    without[longest] = lines.at(shortest);
    if (cellOf(without) * 10 >= cellOf(lines) * 11)
        return longest;
    return std::nullopt;
}

std::optional<SheetLayout> largePrintLayout(Canvas &measure, int count, const QList<QByteArray> &lines,
                                            const QByteArray &fontName, SheetKind kind)
{
    const std::optional<LargeColumns> large = largeColumns(measure, count, lines, fontName, kind);
    if (!large)
        return sheetLayout(count);
    SheetLayout layout = *sheetLayout(kOneTierMost);
    layout.left = large->left;
    layout.questionHeight = large->fontHeight;
    layout.perTier = large->perTier;
    layout.secondTop = large->secondTop;
    layout.tierLength = large->tierLength;
    layout.largeReadings = true;
    // No.N grows with the boxes, as far as the strip above the columns holds it.
    layout.labelHeight = std::clamp(layout.labelHeight * large->cell / layout.cell, layout.labelHeight, kLargestLabel);
    layout.cell = large->cell;
    return layout;
}

} // namespace pelimo
