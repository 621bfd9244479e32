// Large print: a sheet of 11 to 20 questions set in two tiers of up to ten columns, and every
// sheet in cells as large as the page allows for its longest question, never smaller than the
// ordinary layout gives that count.
#pragma once

#include "sheet/sheetlayout.h"
#include "sheet/tate.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace pelimo {

// The question columns of a large-print sheet, in sheet units. The columns start at the left
// edge and top of the ten-question sheet; the upper tier holds the first perTier of them.
struct LargeColumns {
    int cell;        // side of a square writing box
    int fontHeight;  // the question font's cell height
    int perTier;     // columns in the upper tier; the rest stand below them, in the same places
    int secondTop;   // top of the lower tier; 0 when there is one

    // How far down the columns of tier 0 or 1 may run.
    int tierBottom(int tier) const;
    bool operator==(const LargeColumns &) const = default;
};

constexpr int kLargeLeft = 350;     // left edge of the right-most column, as with ten questions
constexpr int kLargeTierGap = 7;    // between the bottom of the upper tier and the lower one

// How far a column of a large-print sheet of `count` questions may run from the top of its
// tier, in sheet units, with a little room left for rounding; nothing where it has one tier.
std::optional<int> largeTierLength(int count);

// The large-print columns of a sheet of `count` questions, `lines` (for a sheet drawn from a
// pool, all of the pool: the cells fit the longest), measured on `measure` (a MeasuringCanvas of
// core/paintercanvas.h) in `fontName` as a sheet of `kind` draws them. Nothing where the ordinary layout is already
// the largest that fits, or the longest question would not fit a tier at its size: the sheet
// is then drawn as without large print.
std::optional<LargeColumns> largeColumns(Canvas &measure, int count, const QList<QByteArray> &lines, const QByteArray &fontName,
                                         SheetKind kind);

// The large-print layout of such a sheet: the ten-question sheet's frames and message, with
// the columns of largeColumns, or today's layout where that gives nothing.
std::optional<SheetLayout> largePrintLayout(Canvas &measure, int count, const QList<QByteArray> &lines, const QByteArray &fontName,
                                            SheetKind kind);

} // namespace pelimo
