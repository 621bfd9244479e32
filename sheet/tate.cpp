#include "sheet/tate.h"

#include "platform/sjis.h"

namespace pelimo {

namespace {

bool isSmallKana(QByteArrayView ch)
{
    if (ch.size() != 2)
        return false;
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    // ゃゅょっぁぅぇぉ and ャュョッァゥェォ; the small i (ぃ, ィ) stays where it is.
    if (lead == 0x82)
        return trail == 0xE1 || trail == 0xE3 || trail == 0xE5 || trail == 0xC1 || trail == 0x9F
            || trail == 0xA3 || trail == 0xA5 || trail == 0xA7;
    if (lead == 0x83)
        return trail == 0x83 || trail == 0x85 || trail == 0x87 || trail == 0x62 || trail == 0x40
            || trail == 0x44 || trail == 0x46 || trail == 0x48;
    return false;
}

enum class Mark { None, OpenSingle, OpenLong, SideOn, SideOff, CloseSingle, CloseLong, LongVowel };

Mark markOf(QByteArrayView ch)
{
    if (ch.size() == 1) {
        switch (static_cast<unsigned char>(ch[0])) {
        case 0xA2: return Mark::OpenSingle;   // ｢
        case '(': return Mark::OpenLong;
        case '<': return Mark::SideOn;
        case '>': return Mark::SideOff;
        case 0xA3: return Mark::CloseSingle;  // ｣
        case ')': return Mark::CloseLong;
        default: return Mark::None;
        }
    }
    if (static_cast<unsigned char>(ch[0]) != 0x81)
        return Mark::None;
    switch (static_cast<unsigned char>(ch[1])) {
    case 0x75: return Mark::OpenSingle;   // 「
    case 0x69: return Mark::OpenLong;     // （
    case 0x83: return Mark::SideOn;       // ＜
    case 0x84: return Mark::SideOff;      // ＞
    case 0x76: return Mark::CloseSingle;  // 」
    case 0x6A: return Mark::CloseLong;    // ）
    case 0x5B: return Mark::LongVowel;    // ー
    default: return Mark::None;
    }
}

bool isCommaOrStop(QByteArrayView ch)
{
    return ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0x81
        && (static_cast<unsigned char>(ch[1]) == 0x41 || static_cast<unsigned char>(ch[1]) == 0x42);
}

const QByteArray kVerticalBar("\x81\x62");  // ｜, drawn in place of ー

} // namespace

void Tate(Canvas &canvas, int X, int Y, int CellSize, const QByteArray &Text,
          const CrossLineChoice &crossLine)
{
    const int S = CellSize;
    const int L = (12 * S + 2) / 5;  // S × 2.4, rounded; exact in integers
    int x = X;
    int y = Y;
    bool boxMode = false;
    bool sideLine = false;
    // A closing bracket before any opening goes back to where the call started, in the
    // height it started with.
    int savedX = X;
    int savedY = Y;
    int savedHeight = canvas.fontHeight();

    auto openBox = [&](const QByteArray &bracket, int height, bool square) {
        boxMode = true;
        const int cx = x + canvas.textHeight(bracket) / 2;
        canvas.setPenWidth(2);
        canvas.rectangle(cx - S / 2, y, cx + S / 2, y + height);
        if (crossLine.crossLineItemIndex() == 0) {
            canvas.setPenWidth(1);
            canvas.setPenStyle(PenStyle::Dot);
            canvas.moveTo(cx, y);
            canvas.lineTo(cx, y + height);
            if (square) {
                canvas.moveTo(cx - S / 2, y + S / 2);
                canvas.lineTo(cx + S / 2, y + S / 2);
            }
            canvas.setPenStyle(PenStyle::Solid);
        }
        savedX = x;
        savedY = y;
        x = cx + S / 2;
        y = y + S / 8;
        savedHeight = canvas.fontHeight();
        canvas.setFontHeight(canvas.fontHeight() * 4 / 9);
    };

    auto closeBox = [&](int advance) {
        canvas.setFontHeight(savedHeight);
        x = savedX;
        y = savedY + advance;
        boxMode = false;
    };

    qsizetype pos = 0;
    while (pos < Text.size()) {
        const qsizetype len = sjis::charLength(Text, pos);
        QByteArray ch = Text.mid(pos, len);
        pos += len;

        switch (markOf(ch)) {
        case Mark::OpenSingle: openBox(ch, S, true); continue;
        case Mark::OpenLong: openBox(ch, L, false); continue;
        case Mark::SideOn: sideLine = true; continue;
        case Mark::SideOff: sideLine = false; continue;
        case Mark::CloseSingle: closeBox(S - 1); continue;
        case Mark::CloseLong: closeBox(L); continue;
        case Mark::LongVowel: ch = kVerticalBar; break;
        case Mark::None: break;
        }

        const int th = canvas.textHeight(ch);
        const int tw = canvas.textWidth(ch);
        if (!boxMode) {
            savedX = x;
            savedY = y;
            if (isCommaOrStop(ch)) {
                y -= (2 * th) / 3;
                x += (2 * tw) / 3;
            }
            if (isSmallKana(ch)) {
                y -= th / 4;
                x += tw / 4;
            }
            canvas.textOut(x, y, ch);
            x = savedX;
            y = savedY + th;
            if (sideLine) {
                canvas.setPenWidth(3);
                canvas.moveTo(savedX + tw, savedY);
                canvas.lineTo(savedX + tw, savedY + th);
                canvas.setPenWidth(1);
            }
        } else {
            const int readingX = x;
            const int readingY = y;
            if (isSmallKana(ch)) {
                y -= th / 4;
                x += tw / 4;
            }
            canvas.textOut(x, y, ch);
            x = readingX;
            y = readingY + th;
        }
    }
}

} // namespace pelimo
