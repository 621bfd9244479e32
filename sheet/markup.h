// The inline markup of a question line, one Shift_JIS character at a time. Tate draws by
// it and the markup checker reads by it, so both see the same brackets.
//
//   「 ｢ open a square box     」 ｣ close it
//   （ (  open a long box      ） )  close it
//   ＜ <  side line on         ＞ >  side line off
//   ー    long vowel, drawn as ｜
//   ： :  answer separator; it only means something inside a box: 「やま：山」
#pragma once

#include <QByteArrayView>

namespace pelimo {

enum class Mark { None, OpenSingle, OpenLong, SideOn, SideOff, CloseSingle, CloseLong, LongVowel, AnswerSeparator };

// ch is one whole character: one byte, or a lead and a trail byte.
Mark markOf(QByteArrayView ch);

} // namespace pelimo
