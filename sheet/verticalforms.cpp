#include "sheet/verticalforms.h"

namespace pelimo {

bool turnsInColumn(QByteArrayView ch)
{
    if (ch.size() != 2 || static_cast<unsigned char>(ch[0]) != 0x81)
        return false;
    switch (static_cast<unsigned char>(ch[1])) {
    case 0x5C:  // ― (a — of a UTF-8 file comes here too)
    case 0x5D:  // ‐
    case 0x60:  // ～, also 〜 of a UTF-8 file
    case 0x63:  // …
    case 0x64:  // ‥
    case 0x81:  // ＝
    // （ and ） are the long box's markup wherever they stand and never reach the drawing
    // of a character; they are here for what the rest of the column is.
    case 0x69:  // （
    case 0x6A:  // ）
    case 0x6B:  // 〔
    case 0x6C:  // 〕
    case 0x6D:  // ［
    case 0x6E:  // ］
    case 0x6F:  // ｛
    case 0x70:  // ｝
    case 0x71:  // 〈
    case 0x72:  // 〉
    case 0x73:  // 《
    case 0x74:  // 》
    case 0x77:  // 『
    case 0x78:  // 』
    case 0x79:  // 【
    case 0x7A:  // 】
        return true;
    default:
        return false;
    }
}

} // namespace pelimo
