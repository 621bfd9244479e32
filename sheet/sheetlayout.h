// One whole test sheet on a canvas: background, the two frames, the question message, the
// sheet number and a column per question, scaled to fit the given size. The layout is
// designed on a grid of 441 × 321 sheet units, the size of the preview area.
#pragma once

#include "core/canvas.h"
#include "core/questionfile.h"
#include "sheet/crossline.h"

#include <QByteArray>
#include <QList>

namespace pelimo {

constexpr int kSheetWidth = 441;
constexpr int kSheetHeight = 321;

// What a sheet shows, as the run state holds it. Nothing is copied.
struct SheetContent {
    const QList<QByteArray> &questionList;  // at least questionCount lines, in display order
    int questionCount;                      // 0 to 20
    int printNumber;
    const QByteArray &questionMessage;
    const QByteArray &messageFontName;
    const QByteArray &questionFontName;
};

// Device pixels per sheet unit, set at the start of every PaintStuff.
extern float SheetScale;

// v sheet units in device pixels, rounded to the nearest with halves to even.
int Scaled(double v);

// A Width of 0 or less draws at scale 1.
void PaintStuff(Canvas &canvas, int Width, int Height, const SheetContent &content,
                const CrossLineChoice &crossLine);

// The circled number k (1 to 20) in Shift_JIS: ① is 87 40, ⑳ is 87 53.
QByteArray circledNumber(int k);

} // namespace pelimo
