#include "sheet/markup.h"

#include "core/sjis.h"

#include <algorithm>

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
        case ':':
        case '=': return Mark::AnswerSeparator;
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
    case 0x81: return Mark::AnswerSeparator;  // ＝
    default: return Mark::None;
    }
}

namespace {

// The first character at or after pos that opens a box (「, （, ｢ or (), or the line's end.
// Outside a box nothing else matters, and a long line may hold millions of characters.
qsizetype nextOpening(QByteArrayView line, qsizetype pos)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    const qsizetype size = line.size();
    while (pos < size) {
        const unsigned char b = bytes[pos];
        if (b == '(' || b == 0xA2)
            return pos;
        if (!sjis::isLeadByte(b) || pos + 1 == size) {
            ++pos;
            continue;
        }
        if (b == 0x81 && (bytes[pos + 1] == 0x75 || bytes[pos + 1] == 0x69))
            return pos;
        pos += 2;
    }
    return size;
}

// As Tate reads it: an answer runs from the separator to the box's end, and shows when it
// holds a character that is no bracket or side-line mark. With toRead only the answers of
// boxes that ask for a reading count. Stops at the first.
bool answerShows(QByteArrayView line, bool toRead)
{
    bool inBox = false, inAnswer = false, counts = false;
    for (qsizetype pos = 0; pos < line.size();) {
        if (!inBox && (pos = nextOpening(line, pos)) >= line.size())
            break;
        const qsizetype len = sjis::isLeadByte(static_cast<unsigned char>(line[pos])) && pos + 1 < line.size() ? 2 : 1;
        const QByteArrayView ch = line.sliced(pos, len);
        pos += len;
        switch (markOf(ch)) {
        case Mark::OpenSingle:
        case Mark::OpenLong: inBox = true; inAnswer = false; break;
        case Mark::CloseSingle:
        case Mark::CloseLong: inBox = inAnswer = false; break;
        case Mark::AnswerSeparator:
            if (inBox && !inAnswer) {
                inAnswer = true;
                counts = !toRead || asksReading(ch);
            }
            break;
        case Mark::SideOn:
        case Mark::SideOff: break;
        case Mark::None:
        case Mark::LongVowel:
            if (inAnswer && counts)
                return true;
            break;
        }
    }
    return false;
}

} // namespace

bool anyHoldsAnswer(const QList<QByteArray> &lines, qsizetype count)
{
    return std::any_of(lines.cbegin(), lines.cbegin() + std::min(count, lines.size()), holdsAnswer);
}

bool anyAsksReading(const QList<QByteArray> &lines, qsizetype count)
{
    // A line with neither = nor the lead byte of ＝ is passed over at memchr's pace.
    return std::any_of(lines.cbegin(), lines.cbegin() + std::min(count, lines.size()), [](const QByteArray &line) {
        return (line.contains('=') || line.contains('\x81')) && answerShows(line, true);
    });
}

bool holdsAnswer(QByteArrayView line)
{
    return answerShows(line, false);
}

} // namespace pelimo
