// Vertical text: draws one line of Shift_JIS text downwards from (X, Y), turning the inline
// markup into writing boxes with their readings and side lines.
//
//   「よみ」 or ｢よみ｣   a square writing box, the reading small at its right
//   （よみ） or (よみ)   a long box, 2.4 cells tall
//   ＜かな＞ or <かな>   a side line along the right of these characters
//
// Small kana, "、" and "。" are moved up and right as vertical writing needs, and "ー" is
// drawn as "｜".
#pragma once

#include "core/canvas.h"

#include <QByteArray>

namespace pelimo {

// With crossLines, each writing box gets dotted guide lines through its middle.
void Tate(Canvas &canvas, int X, int Y, int CellSize, const QByteArray &Text, bool crossLines);

} // namespace pelimo
