#include "sheet/largeprint.h"

#include "core/questionfile.h"
#include "core/sjis.h"
#include "sheet/extentcanvas.h"
#include "sheet/sheetlayout.h"


#include <algorithm>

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

// Whether `columns` columns of `cell` and `font` sit side by side between the left edge and the
// right-most column: each box with its reading at its right, clear of the next box.
bool fitsAcross(int columns, int cell, int font)
{
    if (columns <= 1)
        return true;
    const int pitch = (kLargeLeft - font) / (columns - 1);
    return pitch >= cell + (4 * font + 8) / 9 + 2;
}

} // namespace

int LargeColumns::tierBottom(int tier) const
{
    return secondTop > 0 && tier == 0 ? secondTop - kLargeTierGap : kSheetHeight;
}

std::optional<int> largeTierLength(int count)
{
    const std::optional<QuestionColumns> today = questionColumns(count);
    if (!today || count <= kOneTierMost)
        return std::nullopt;
    const int secondTop = today->top + (kSheetHeight - today->top + kLargeTierGap) / 2;
    // The shorter of the two tiers, which any question of a pool may land in.
    return std::min(secondTop - kLargeTierGap - today->top, kSheetHeight - secondTop) - kSlack;
}

std::optional<LargeColumns> largeColumns(Canvas &measure, int count, const QList<QByteArray> &lines, const QByteArray &fontName,
                                         SheetKind kind)
{
    const std::optional<QuestionColumns> today = questionColumns(count);
    if (!today)
        return std::nullopt;
    const bool twoTiers = count > kOneTierMost;
    const int perTier = twoTiers ? (count + 1) / 2 : count;
    const int secondTop = twoTiers ? today->top + (kSheetHeight - today->top + kLargeTierGap) / 2 : 0;

    const int scale = kMeasureScale;
    const int room = twoTiers ? *largeTierLength(count) : kSheetHeight - today->top - kSlack;
    ExtentCanvas extent(measure, room * scale, 4 * kLargestCell * scale);
    extent.setFontName(fontName);

    // The font is at most half the cell, as on the ten-question sheet, and where a column needs
    // it as little as two fifths of it, never less than today's: a larger box to write in
    // matters more than larger print to read.
    const auto mostFont = [&](int cell) { return std::max(today->fontHeight, (cell + 1) / 2); };
    const auto leastFont = [&](int cell) { return std::max(today->fontHeight, (2 * cell + 4) / 5); };
    auto fits = [&](qsizetype i, int cell, int font) {
        extent.reset();
        extent.setFontHeight(font * scale);
        Tate(extent, kLargeLeft * scale, 0, cell * scale, circledNumber(int(i % count) + 1), measuredPart(lines.at(i)),
             true, kind);
        return !extent.reachesPastBottom();
    };

    // Today's cells in two tiers still make larger print than today's sheet of that count: the
    // lower half of the page no longer stays empty. In one tier they make today's sheet.
    const int smallest = twoTiers ? today->cell : today->cell + 1;
    int cell = kLargestCell;
    int font = mostFont(cell);
    // The next smaller size: a smaller font for the cell, else the next cell. Both only shrink,
    // and what fitted before fits again.
    auto shrink = [&] {
        if (font > leastFont(cell)) {
            --font;
        } else {
            --cell;
            font = std::min(font, mostFont(cell));
        }
    };
    while (cell >= smallest && !fitsAcross(perTier, cell, font))
        shrink();
    // One walk of the lines, the size shrinking to fit each: a pool of many lines costs a
    // measure a line and one for each size given up.
    for (qsizetype i = 0; i < lines.size() && cell >= smallest; ++i) {
        while (cell >= smallest && !fits(i, cell, font))
            shrink();
    }
    if (cell >= smallest)
        return LargeColumns{cell, font, perTier, secondTop};
    return std::nullopt;
}

std::optional<SheetLayout> largePrintLayout(Canvas &measure, int count, const QList<QByteArray> &lines, const QByteArray &fontName,
                                            SheetKind kind)
{
    const std::optional<LargeColumns> large = largeColumns(measure, count, lines, fontName, kind);
    if (!large)
        return sheetLayout(count);
    SheetLayout layout = *sheetLayout(kOneTierMost);
    layout.left = kLargeLeft;
    layout.cell = large->cell;
    layout.questionHeight = large->fontHeight;
    layout.perTier = large->perTier;
    layout.secondTop = large->secondTop;
    return layout;
}

} // namespace pelimo
