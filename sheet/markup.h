// The inline markup of a question line, one Shift_JIS character at a time. Tate draws by
// it and the markup checker reads by it, so both see the same brackets.
//
//   「 ｢ open a square box     」 ｣ close it
//   （ (  open a long box      ） )  close it
//   ＜ <  side line on         ＞ >  side line off
//   ー    long vowel, drawn as ｜
//   ： :  answer separator; it only means something inside a box: 「やま：山」
//   ＝ =  the same, and the answer is given for the pupil to read: 「やま＝山」 prints 山
//         with a box for its reading on every sheet. Outside a box they are plain text.
#pragma once

#include "core/sjis.h"

#include <QByteArrayView>
#include <QList>

namespace pelimo {

enum class Mark { None, OpenSingle, OpenLong, SideOn, SideOff, CloseSingle, CloseLong, LongVowel, AnswerSeparator };

// ch is one whole character: one byte, or a lead and a trail byte.
Mark markOf(QByteArrayView ch);

// Whether the separator ch (an AnswerSeparator) is ＝ or =: its box asks for a reading.
constexpr bool asksReading(QByteArrayView ch)
{
    return ch.size() == 1 ? ch[0] == '=' : ch.size() == 2 && static_cast<unsigned char>(ch[1]) == 0x81;
}

// Every mark is one of these bytes or starts with 81: the rest of a line is stepped over
// without asking markOf.
constexpr bool mayBeMark(unsigned char first)
{
    switch (first) {
    case 0x81: case 0xA2: case 0xA3: case '(': case ')': case '<': case '>': case ':': case '=':
        return true;
    default:
        return false;
    }
}

// The pieces of a line as Tate draws them: plain characters, the marks between them, and
// each box whole with its reading and its answer.
struct MarkupPiece {
    enum class Kind {
        Text,       // a character of the question: `text` is the character
        Mark,       // a side line mark, or a closing bracket or separator outside any box
        Box,        // a closed box: `reading` and `answer` are views into the line
        OpenBox,    // a box the line ends in, or one a new bracket opened inside (never drawn closed)
    } kind;
    qsizetype pos;  // the byte offset of the character, or of the box's opening bracket
    QByteArrayView text;
    QByteArrayView reading {};
    QByteArrayView answer {};
    bool hasSeparator = false;  // the box has ： or : (an answer, maybe empty)
    bool toRead = false;        // its separator is ＝ or =: the answer printed, its reading asked
    qsizetype readingEnd = 0;   // the byte offset just past the reading: where a reading goes
};

// Calls take(const MarkupPiece &) for the pieces of the Shift_JIS `line`, in order.
template <typename Take>
void forEachMarkupPiece(QByteArrayView line, Take &&take)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    const qsizetype size = line.size();
    qsizetype boxStart = -1, readingStart = 0, separator = -1, separatorLength = 0;
    auto openBox = [&](qsizetype end) {
        MarkupPiece box{MarkupPiece::Kind::OpenBox, boxStart, line.sliced(boxStart, end - boxStart)};
        box.hasSeparator = separator >= 0;
        box.toRead = separator >= 0 && asksReading(line.sliced(separator, separatorLength));
        box.readingEnd = separator >= 0 ? separator : end;
        box.reading = line.sliced(readingStart, box.readingEnd - readingStart);
        if (separator >= 0)
            box.answer = line.sliced(separator + separatorLength, end - separator - separatorLength);
        take(box);
    };
    for (qsizetype pos = 0; pos < size;) {
        const qsizetype len = sjis::isLeadByte(bytes[pos]) && pos + 1 < size ? 2 : 1;
        const QByteArrayView ch = line.sliced(pos, len);
        const Mark mark = mayBeMark(bytes[pos]) ? markOf(ch) : Mark::None;
        switch (mark) {
        case Mark::OpenSingle:
        case Mark::OpenLong:
            if (boxStart >= 0)
                openBox(pos);
            boxStart = pos;
            readingStart = pos + len;
            separator = -1;
            break;
        case Mark::CloseSingle:
        case Mark::CloseLong:
            if (boxStart < 0) {
                take(MarkupPiece{MarkupPiece::Kind::Mark, pos, ch});
            } else {
                MarkupPiece box{MarkupPiece::Kind::Box, boxStart, line.sliced(boxStart, pos + len - boxStart)};
                box.hasSeparator = separator >= 0;
                box.toRead = separator >= 0 && asksReading(line.sliced(separator, separatorLength));
                box.readingEnd = separator >= 0 ? separator : pos;
                box.reading = line.sliced(readingStart, box.readingEnd - readingStart);
                if (separator >= 0)
                    box.answer = line.sliced(separator + separatorLength, pos - separator - separatorLength);
                take(box);
                boxStart = -1;
            }
            break;
        case Mark::AnswerSeparator:
            if (boxStart < 0)
                take(MarkupPiece{asksReading(ch) ? MarkupPiece::Kind::Text : MarkupPiece::Kind::Mark, pos, ch});
            else if (separator < 0) {
                separator = pos;
                separatorLength = len;
            }
            break;
        case Mark::SideOn:
        case Mark::SideOff:
            if (boxStart < 0)
                take(MarkupPiece{MarkupPiece::Kind::Mark, pos, ch});
            break;
        case Mark::None:
        case Mark::LongVowel:
            if (boxStart < 0)
                take(MarkupPiece{MarkupPiece::Kind::Text, pos, ch});
            break;
        }
        pos += len;
    }
    if (boxStart >= 0)
        openBox(size);
}

// True when a box of the Shift_JIS `line` holds an answer that shows: what a reading test
// prints for its pupils to read.
bool holdsAnswer(QByteArrayView line);
// Whether any of the first `count` lines holds one: a reading test of lines without any is
// their writing test.
bool anyHoldsAnswer(const QList<QByteArray> &lines, qsizetype count);
// Whether any of them has a box that asks for a reading (「やま＝山」), shown on every sheet.
bool anyAsksReading(const QList<QByteArray> &lines, qsizetype count);

} // namespace pelimo
