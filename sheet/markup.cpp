#include "sheet/markup.h"

namespace pelimo {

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
        case ':': return Mark::AnswerSeparator;
        default: return Mark::None;
        }
    }
    if (ch.size() != 2 || static_cast<unsigned char>(ch[0]) != 0x81)
        return Mark::None;
    switch (static_cast<unsigned char>(ch[1])) {
    case 0x75: return Mark::OpenSingle;   // 「
    case 0x69: return Mark::OpenLong;     // （
    case 0x83: return Mark::SideOn;       // ＜
    case 0x84: return Mark::SideOff;      // ＞
    case 0x76: return Mark::CloseSingle;  // 」
    case 0x6A: return Mark::CloseLong;    // ）
    case 0x5B: return Mark::LongVowel;    // ー
    case 0x46: return Mark::AnswerSeparator;  // ：
    default: return Mark::None;
    }
}

bool holdsAnswer(QByteArrayView line)
{
    bool found = false;
    forEachMarkupPiece(line, [&](const MarkupPiece &piece) {
        found = found || ((piece.kind == MarkupPiece::Kind::Box || piece.kind == MarkupPiece::Kind::OpenBox)
                          && !piece.answer.isEmpty());
    });
    return found;
}

} // namespace pelimo
