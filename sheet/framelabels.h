// The words printed in a sheet's two frames on request: 名前 in the name frame, with 年 組 番
// above it where the frame is tall enough, and 点 in the score frame.
#pragma once

#include "core/canvas.h"
#include "sheet/sheetlayout.h"

namespace pelimo {

// Draws them in the canvas's face at `scale`, in black, leaving the font height changed.
void drawFrameLabels(Canvas &canvas, float scale, const SheetLayout &layout);

} // namespace pelimo
