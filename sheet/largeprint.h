// Large print: a sheet of 1 to 20 questions in one, two or three tiers, whichever gives the
// largest writing boxes, never smaller than the ordinary layout gives that count.
#pragma once

#include "sheet/sheetlayout.h"
#include "sheet/tate.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace pelimo {

// The question columns of a large-print sheet, in sheet units. The columns start at the left
// edge and top of the ten-question sheet, in tiers of perTier column slots; a question too long
// for its tier runs on into a second slot.
constexpr int kLargeLeft = 350;     // left edge of the right-most column, as with ten questions

struct LargeColumns {
    int cell;        // side of a square writing box
    int fontHeight;  // the question font's cell height
    int perTier;     // column slots across a tier
    int secondTop;   // top of the second tier, the others as far apart; 0 when there is one
    int tierLength;  // how far a column runs down its tier before it runs on
    int left = kLargeLeft;  // left edge of the right-most column: its readings clear of the message
    bool operator==(const LargeColumns &) const = default;
};

constexpr int kLargeTierGap = 7;    // between the bottom of one tier and the top of the next

// The large-print columns of a sheet of `count` questions, `lines` (for a sheet drawn from a
// pool, all of the pool: the cells fit the longest), measured on `measure` (a MeasuringCanvas of
// core/paintercanvas.h) in `fontName` as a sheet of `kind` draws them. Nothing where the
// ordinary layout is already the largest that fits: the sheet is then drawn as without it.
std::optional<LargeColumns> largeColumns(Canvas &measure, int count, const QList<QByteArray> &lines, const QByteArray &fontName,
                                         SheetKind kind);

// The question of `lines` that keeps a large-print sheet's boxes smaller than the others would
// allow: the longest, where the sheet with the shortest in its place has boxes a tenth larger.
std::optional<qsizetype> sizeHeldDownBy(Canvas &measure, int count, const QList<QByteArray> &lines,
                                        const QByteArray &fontName, SheetKind kind);

// The large-print layout of such a sheet: the ten-question sheet's frames and message, with
// the columns of largeColumns, or today's layout where that gives nothing.
std::optional<SheetLayout> largePrintLayout(Canvas &measure, int count, const QList<QByteArray> &lines, const QByteArray &fontName,
                                            SheetKind kind);

} // namespace pelimo
