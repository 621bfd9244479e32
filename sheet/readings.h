// Readings filled in from the dictionary: a box that holds only its answer (「：学校」) gets the
// reading MeCab gives the word in its sentence, the line's answers put back in their places.
// Okurigana after the box split the word's reading (「：登」る gives のぼ); a box over a word
// of several kanji takes the word's reading. A box with a reading is never changed.
#pragma once

#include "core/sjis.h"
#include "sheet/sheetlayout.h"
#include "sheet/tate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace pelimo {

class CounterTable;
class KanjiGrades;
class Morphology;

struct FilledReading {
    qsizetype lineNumber = 0;  // from 1, counting the empty lines
    qsizetype position = 0;    // where the reading goes: bytes in a Shift_JIS line, or UTF-16
                               // units of a Unicode text (readingsOfText)
    QString answer;            // 学校
    QString reading;           // がっこう; empty when the dictionary cannot read the answer
                               // (the box is then left as it is)
    bool toCheck = false;      // the reading may well be wrong: the teacher should look at it
};

// What reads more than the dictionary does, where the caller has it: the kanji's readings
// share a word's reading among the boxes of its kanji (「てん：天」「き：気」) and mark a kanji
// read alone by its on reading; the counters read numbers with their sound changes (一本 いっぽん).
struct ReadingAids {
    const KanjiGrades *kanji = nullptr;
    const CounterTable *counters = nullptr;
};

// The boxes of one Shift_JIS line that have an answer and no reading, with the reading of
// each; `position` is the byte offset after the opening bracket.
QList<FilledReading> readingsOfLine(Morphology &morphology, QByteArrayView sjisLine, const ReadingAids &aids = {});

// The same for each line of a Unicode text (the editor's), `position` counted in the text.
QList<FilledReading> readingsOfText(Morphology &morphology, QStringView text, const ReadingAids &aids = {});

// `text` with the readings of `readings` (from readingsOfText) put in.
QString withReadings(QStringView text, const QList<FilledReading> &readings);

struct FilledFile {
    QByteArray bytes;               // the file with the readings in it, otherwise byte for byte
    QList<FilledReading> readings;  // every box that lacked its reading, in order
};

// Fills in the readings of a question file's bytes in their encoding: Shift_JIS stays
// Shift_JIS, UTF-8 and UTF-16 stay so (their byte order marks kept), line ends and every other
// byte as they were; what follows a NUL, which ends the questions, is left alone. UTF-8 and
// UTF-16 bytes must be valid (questionTextInShiftJis has said so).
FilledFile fillReadings(Morphology &morphology, QByteArrayView bytes, sjis::Encoding encoding,
                        const ReadingAids &aids = {});

// The readings to print beside the words of a Shift_JIS line's question text (outside its
// boxes) that hold a kanji the grade list teaches after `grade`, or in no grade: the word's
// reading over its kanji, the kana before and after them left out (晴れ gets は over 晴).
QList<Ruby> furiganaOfLine(Morphology &morphology, const KanjiGrades &grades, int grade, QByteArrayView sjisLine);

// furiganaOfLine for each line, by line; lines without any are left out.
Furigana furiganaOf(Morphology &morphology, const KanjiGrades &grades, int grade, const QList<QByteArray> &lines);

// The word of a Unicode line from `start` to `end` made a box with its answer and its reading:
// okurigana at the end of the selection stay outside (登る → 「のぼ：登」る); a word of two kanji
// or more gets a long box (学校 → （がっこう：学校）). Nothing when the
// selection holds no kanji, or markup, or the dictionary cannot read it.
struct QuestionBox {
    QString line;        // the new line
    QString box;         // 「のぼ：登」
    qsizetype boxStart;  // where the box starts in the new line
};
std::optional<QuestionBox> makeQuestionBox(Morphology &morphology, QStringView line, qsizetype start, qsizetype end);

} // namespace pelimo
