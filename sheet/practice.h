// Practice sheets, the lesson before the test: each kanji of a question file's answers in a
// column of its own, headed by its reading, drawn large with its strokes numbered in order,
// then copies to trace in light grey, then empty boxes to write it in.
#pragma once

#include "sheet/sheetbatch.h"

#include <QList>
#include <QString>
#include <functional>

namespace pelimo {

// The grey of the copies to trace: light on paper, and kept by a copier.
constexpr QRgb kTraceColor = qRgb(190, 190, 190);

// The kanji of the answers in the boxes of `lines`, in the order of the lines, each once, with
// the reading of the box it first stands in. Kana of an answer (送り仮名) are not practised.
QList<PracticeKanji> practiceKanji(const QList<QByteArray> &lines);
// The same of every question of a whole Shift_JIS question text.
QList<PracticeKanji> practiceKanjiOfText(QByteArrayView text);

// The message of a practice sheet where none is given, in Shift_JIS.
QByteArray practiceMessage();
// What is said of a question file whose boxes hold no kanji to practise.
QString noPracticeKanjiMessage();

// Columns on one practice page, today's or large print's.
int practicePerPage(bool large);
// Pages a practice sheet of `count` kanji takes: at least one.
int practicePages(qsizetype count, bool large);

// Throws Failure, in words for the teacher, when `face` is not installed (naming the package
// fonts-kanjistrokeorders) or lacks a kanji of `kanji`, naming every kanji it lacks.
void checkStrokeOrderFace(const QList<PracticeKanji> &kanji, const QString &face = QString::fromLatin1(kStrokeOrderFace));

// The practice sheets of a batch (batch.practice): for each sheet, its number on every one of
// its pages, as many kanji a page as fit. Throws Failure when the batch has no kanji to practise.
void forEachPracticeJob(const SheetBatch &batch, const std::function<void(const SheetJob &)> &take);

// One page of a practice sheet, at `scale` device pixels a sheet unit.
void paintPractice(Canvas &canvas, float scale, const SheetJob &job);

} // namespace pelimo
