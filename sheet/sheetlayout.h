// One whole test sheet on a canvas: background, the two frames, the question message, the
// sheet number and a column per question, scaled to fit the given size. The layout is
// designed on a grid of 441 × 321 sheet units, the size of the preview area.
#pragma once

#include "core/canvas.h"
#include "core/questionfile.h"
#include "sheet/tate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPageSize>
#include <optional>

namespace pelimo {

constexpr int kSheetWidth = 441;
constexpr int kSheetHeight = 321;

// The readings printed beside kanji of the question text, by the line they belong to.
using Furigana = QHash<QByteArray, QList<Ruby>>;

// What a sheet shows. Qt's lists and byte arrays share their data, so a copy costs nothing.
struct SheetContent {
    QList<QByteArray> questionList;  // at least questionCount lines, in display order
    int questionCount;               // 0 to 20
    int printNumber;
    QByteArray questionMessage;
    QByteArray messageFontName;
    QByteArray questionFontName;
    // A key is marked 解答 in red beside the sheet number.
    SheetKind kind = SheetKind::Test;
    // Readings beside kanji of the questions (--furigana-above), or none.
    const Furigana *furigana = nullptr;
};

// Where a sheet's parts go, in sheet units: the frames of the number and of the name, the
// message, the label "No." and the question columns.
struct SheetFrame {
    int x1, y1, x2, y2;
    bool operator==(const SheetFrame &) const = default;
};
struct SheetLayout {
    SheetFrame upper;
    SheetFrame lower;
    int left;           // left edge of the first (right-most) question column
    int messageHeight;
    int messageX;
    int labelHeight;
    int labelX;
    int questionHeight;
    int cell;
    // Large print sets the columns in tiers: the first perTier in the upper one, the rest
    // below them, each tier as far below the one above as secondTop is below the first, in
    // the same places across. Today's layout has one tier.
    int perTier = kMaxQuestions;
    int secondTop = 0;
    // Large print: how far a column may run down its tier before it goes on in the next column
    // of the tier; 0 where columns never run on.
    int tierLength = 0;
    // Large print: the readings beside boxes and a reading test's boxes for readings grow with
    // the box (RunOn::largeReadings).
    bool largeReadings = false;
    // Large print: No.N ends at the frames' right edge just above the columns, in labelHeight
    // or smaller where a long number would not fit; today it starts at labelX.
    bool labelAtRight = false;
    bool operator==(const SheetLayout &) const = default;
};
// Today's layout for a sheet of `count` questions; nothing for a count outside 1 to 20 (such
// a sheet is left blank). Large print (sheet/largeprint.h) is the other.
std::optional<SheetLayout> sheetLayout(int count);

// A kanji of a practice sheet and the reading its column is headed by, both in Shift_JIS.
struct PracticeKanji {
    QByteArray kanji;
    QByteArray reading;
    bool operator==(const PracticeKanji &) const = default;
};

// The face that draws each kanji with its strokes numbered in order (fonts-kanjistrokeorders).
inline constexpr char kStrokeOrderFace[] = "KanjiStrokeOrders";

// One sheet as it is drawn, printed or written: what it shows, with its guide lines, layout
// and paper.
struct SheetJob : SheetContent {
    bool crossLines = true;
    bool labels = false;  // 名前 and 点 printed in the two frames (sheet/framelabels.h)
    std::optional<SheetLayout> layout;
    QPageSize::PageSizeId page = QPageSize::A4;
    // A key's answers in the stroke-order face.
    bool strokeOrder = false;
    // A practice sheet's kanji on this page (SheetKind::Practice), and the page among the
    // sheet's pages: a sheet of many kanji takes more than one.
    QList<PracticeKanji> practice;
    int pageOfSheet = 0;
    int pagesOfSheet = 1;
    bool large = false;  // a practice sheet's fewer, larger columns
    // Whether the questions ask for a reading, where it is known: else PaintStuff looks.
    std::optional<bool> asksReading;
};
// The job of a sheet in today's layout for its question count.
SheetJob sheetJob(const SheetContent &content, bool crossLines, QPageSize::PageSizeId page = QPageSize::A4);

// The question columns of a sheet with a given number of questions, in sheet units: what
// PaintStuff draws them with, for code that must know how tall a question may run.
struct QuestionColumns {
    int top;         // top of every column, where its circled number starts
    int cell;        // side of a square writing box; a long box is 2.4 of these
    int fontHeight;  // the question font's cell height
    int left;        // left edge of the first (right-most) column
};
// Nothing for a count outside 1 to 20.
std::optional<QuestionColumns> questionColumns(int count);

// Device pixels per sheet unit on a Width × Height device: the whole sheet fits. A Width of
// 0 or less draws at scale 1.
float sheetScale(int Width, int Height);

// v sheet units in device pixels at that scale, rounded to the nearest with halves to even.
int Scaled(float scale, double v);

// What every sheet shows above and beside its columns: the two frames, the message and "No.N",
// at `scale` device pixels a sheet unit (crossLines for boxes in the message); the pen 1 wide
// and the brush clear after it.
void paintSheetHead(Canvas &canvas, float scale, const SheetContent &content, const SheetLayout &layout,
                    bool crossLines);

// Draws a job, scaled to fit Width × Height.
void PaintStuff(Canvas &canvas, int Width, int Height, const SheetJob &job);

// The circled number k (1 to 20) in Shift_JIS: ① is 87 40, ⑳ is 87 53.
QByteArray circledNumber(int k);

} // namespace pelimo
