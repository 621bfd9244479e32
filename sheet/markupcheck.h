// The markup check: the mistakes in a question file that show only once it is printed, such as
// a box left open (the rest of its line is drawn in the reading's small print) or a column that runs
// off the bottom of the sheet. Each problem is named with the line it is on.
#pragma once

#include "core/canvas.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace pelimo {
class KanjiGrades;
}

namespace pelimo {

struct MarkupProblem {
    enum class Kind {
        Markup,       // brackets, side lines, separators
        TooLong,      // a column past the bottom of the sheet
        HoldsSizeDown,  // in large print, the question that keeps every box of the sheet smaller
        OnNoSheet,    // questions past the twentieth
        NoReading,    // a box with its answer and no reading: the pupil is not told what to write
        Grade,        // a kanji taught after the class's grade, or in no grade
        NoAnswers,    // a key or a reading test of questions without a single answer
    };
    qsizetype lineNumber;  // from 1, counting the empty lines, as an editor numbers them; 0 for the whole file
    QString message;       // "「 が閉じていません"
    Kind kind = Kind::Markup;

    // "3行目: 「 が閉じていません", as the window and pelimo-sheet --check show it; a problem of
    // the whole file without a line.
    QString text() const;
    bool operator==(const MarkupProblem &) const = default;
};

struct MarkupCheckOptions {
    QByteArray questionFontName;  // the face the columns are measured in
    int pick = 0;                 // each sheet draws this many from the whole file; 0: the first 20
    bool reading = false;         // columns measured as a reading test draws them
    qsizetype questionCount = -1; // the text's questions, where the caller has counted them
    double outputScale = 1;       // the scale a PNG is drawn at (an SVG always at 1)
    // Large print: the question that keeps the boxes smaller than the others allow is named.
    bool large = false;
    // With grades and a grade from 1 to 6: each kanji that the grade list teaches later, or
    // in no grade, in the question text (the pupil reads it) and in the answers (writes it).
    const KanjiGrades *grades = nullptr;
    int grade = 0;
    bool key = false;             // answer keys are drawn: they need answers, as a reading test does
    bool measurePool = true;      // with pick: every line measured, as any may be drawn
};

// Every problem of the Shift_JIS question text, in the order of the lines, the columns measured
// on `measure` (a MeasuringCanvas of core/paintercanvas.h).
QList<MarkupProblem> checkMarkup(Canvas &measure, QByteArrayView questionText, const MarkupCheckOptions &options);

} // namespace pelimo
