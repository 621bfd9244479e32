// What pelimo-sheet does with the dictionaries: --fill-readings (MeCab) and --grade (KANJIDIC).
// Without a dictionary each says in one line which Debian package is missing and does nothing.
#pragma once

#include "core/kanjigrades.h"
#include "core/questionfile.h"
#include "sheet/sheetlayout.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelimo {

// Fills in the readings of the question file `input`, whose bytes are `file`, listing each on
// standard error with its line ("3: 学校 → がっこう"): first those to check, marked "?", then the
// boxes left without a reading, then the rest, and a line that counts them. With `textOutput`
// the file is written there in its own encoding and line ends. Returns the question text with
// its readings, in Shift_JIS, and whether every box got one; nothing when the dictionary is
// missing (which it has said).
struct FilledQuestions {
    QByteArray text;
    bool complete = true;
};
std::optional<FilledQuestions> fillReadingsOfFile(const QString &input, const QByteArray &file, FileEncoding encoding,
                                                  const QString &textOutput);

// --furigana-above: the readings to print beside the kanji of `lines` that the grade list
// teaches after `grade`, or nothing when a dictionary is missing (which it has said).
std::optional<Furigana> furiganaAbove(const QList<QByteArray> &lines, int grade);

// The grades for --grade, or nothing when KANJIDIC is missing (which it has said).
std::optional<KanjiGrades> loadKanjiGrades();

} // namespace pelimo
