// Vertical text: draws one line of Shift_JIS text downwards from (X, Y), turning the inline
// markup into writing boxes with their readings and side lines.
//
//   「よみ」 or ｢よみ｣   a square writing box, the reading small at its right
//   （よみ） or (よみ)   a long box, 2.4 cells tall
//   ＜かな＞ or <かな>   a side line along the right of these characters
//
// A box may carry its answer after the reading: 「やま：山」, (がっこう:学校). The answer runs
// to the box's closing bracket, or to the end of the line, and shows only on the kinds of
// sheet that use it.
//
// Small kana, "、" and "。" are moved up and right as vertical writing needs, "ー" is
// drawn as "｜", and dashes, leaders and the brackets that are no markup are turned a
// quarter (sheet/verticalforms.h).
#pragma once

#include "core/canvas.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace pelimo {

enum class SheetKind {
    Test,        // boxes to write in, answers left out
    Key,         // each answer written in its box, in red
    Reading,     // a box with an answer shows the answer, a box beside it for the reading
    ReadingKey,  // the reading sheet with the readings written in, in red
    Practice,    // a practice sheet of the answers' kanji (sheet/practice.h)
};

// The faces a key's answers are written in where they are not the column's: the stroke-order
// face for the answers, and the column's face, set again after them.
struct AnswerFaces {
    QByteArray answers;
    QByteArray column;
};

// The red of what a key adds to the test sheet: dark enough to stay red on a laser print.
constexpr QRgb kKeyColor = qRgb(200, 0, 0);

// A reading printed beside characters of the question text (furigana), small, as a box's
// reading is printed beside its box.
struct Ruby {
    qsizetype from, to;  // the characters, in bytes of the line
    QByteArray reading;  // in Shift_JIS
    bool operator==(const Ruby &) const = default;
};

// With crossLines, each writing box gets dotted guide lines through its middle. `ruby`, in the
// order of the line, is drawn beside the characters outside boxes that it names.
void Tate(Canvas &canvas, int X, int Y, int CellSize, const QByteArray &Text, bool crossLines,
          SheetKind kind = SheetKind::Test, const QList<Ruby> &ruby = {}, const AnswerFaces *faces = nullptr);

// Where a column that would reach past `bottom` goes on: a second column `step` to its left,
// from the same top. A box or a ruby is never split; a third column is never started.
struct RunOn {
    int bottom;
    int step;
    // Large print: each kana of a box's reading at least 0.3 of the box's side (a font of
    // 0.45 of it, where 4/9 of the column's font is less), and a reading test's box for a
    // reading a whole writing box wide and a writing box high for each kana.
    bool largeReadings = false;
};

// The same as Tate of number + Text, without joining them: a question's number goes before a
// line that may be millions of characters long, and the sheet is drawn at every repaint.
// Returns the columns drawn: 2 where the line ran on, else 1.
int Tate(Canvas &canvas, int X, int Y, int CellSize, QByteArrayView number, const QByteArray &Text,
         bool crossLines, SheetKind kind = SheetKind::Test, const QList<Ruby> &ruby = {},
         const AnswerFaces *faces = nullptr, std::optional<RunOn> runOn = std::nullopt);

// How far right of a column's X a reading test's box for a reading reaches, beside an answer
// textWidth wide in cells of CellSize and a font of fontHeight: the room a sheet keeps free
// at the right of its first column.
int readingBoxReach(int CellSize, int fontHeight, int textWidth, bool largeReadings = false);

// The font of the reading beside a box of CellSize in a column font of fontHeight.
int boxReadingHeight(int CellSize, int fontHeight, bool largeReadings = false);

} // namespace pelimo
