#include "sheet/framelabels.h"

#include <algorithm>

namespace pelimo {

namespace {

const QByteArray kName("\x96\xBC\x91\x4F");  // 名前
const QByteArray kClassWords[] = {"\x94\x4E", "\x91\x67", "\x94\xD4"};  // 年 組 番
const QByteArray kScore("\x93\x5F");  // 点

// One character centred across the column at cx, its top at y; gives the y below it.
int writeCentred(Canvas &canvas, const QByteArray &ch, int cx, int y)
{
    canvas.textOut(cx - canvas.textWidth(ch) / 2, y, ch);
    return y + canvas.textHeight(ch);
}

} // namespace

void drawFrameLabels(Canvas &canvas, float scale, const SheetLayout &layout)
{
    const SheetFrame &name = layout.upper;
    const SheetFrame &score = layout.lower;
    const double width = name.x2 - name.x1;
    // A quarter of the frame's width: small beside what the pupil writes, and clear of the
    // 2-pixel outline.
    canvas.setFontHeight(Scaled(scale, std::clamp(width / 4, 4.0, 8.0)));
    canvas.setTextColor(qRgb(0, 0, 0));
    const int pad = Scaled(scale, 2) + 2;
    const int cx = Scaled(scale, (name.x1 + name.x2) / 2.0);
    const int charHeight = canvas.textHeight(kName.left(2));
    // Above each of 年 組 番 the room for a number of two digits.
    const int room = Scaled(scale, width * 0.6);
    const int top = Scaled(scale, name.y1) + pad;
    const int bottom = Scaled(scale, name.y2) - pad;
    const int classWords = 3 * (room + charHeight) + charHeight / 2;
    // They fit when the name keeps at least twice the frame's width below 名前.
    int y = top;
    if (bottom - (top + classWords + 2 * charHeight) >= Scaled(scale, 2 * width)) {
        for (const QByteArray &word : kClassWords)
            y = writeCentred(canvas, word, cx, y + room);
        y += charHeight / 2;
    }
    y = writeCentred(canvas, kName.left(2), cx, y);
    writeCentred(canvas, kName.mid(2), cx, y);

    const int scoreWidth = canvas.textWidth(kScore);
    canvas.textOut(Scaled(scale, score.x2) - pad - scoreWidth, Scaled(scale, score.y2) - pad - canvas.textHeight(kScore),
                   kScore);
}

} // namespace pelimo
