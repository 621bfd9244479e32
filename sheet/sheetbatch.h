// A batch: the sheets made from the loaded questions in one order (file order, shuffled, or
// drawn from a pool) by one generator, each with its number, and with their keys where asked.
#pragma once

#include "core/shuffle.h"
#include "sheet/sheetlayout.h"

#include <QByteArray>
#include <QList>
#include <QPageSize>
#include <functional>
#include <optional>

namespace pelimo {

// What each sheet of a batch gives: its page, its answer key, or both, one after the other;
// or all the sheets and then all their keys in the same order, which duplex copying keeps
// off the backs of their own sheets.
enum class SheetPages { Sheets, Keys, SheetsAndKeys, SheetsThenKeys };

struct SheetBatch {
    QList<QByteArray> fileOrderList;  // the questions in file order; empty with pick
    QByteArray poolText;              // with pick: the Shift_JIS text whose questions are drawn
    qsizetype poolSize = -1;          // its questions, where the caller has counted them
    QByteArray questionMessage;
    QByteArray messageFontName;
    QByteArray questionFontName;
    int firstNumber = 1;
    int sheets = 1;
    bool shuffle = false;
    bool crossLines = true;  // the dotted cross guide lines in writing boxes
    int pick = 0;            // each sheet draws this many of all the questions; 0: the first 20
    bool reading = false;    // a reading test: the answers printed, their readings to write
    SheetPages pages = SheetPages::Sheets;
    QPageSize::PageSizeId page = QPageSize::A4;  // the paper of a printed or PDF page
    Furigana furigana;       // readings beside kanji of the questions, by line
    bool large = false;      // large print (sheet/largeprint.h) instead of today's layout
    bool labels = false;     // 名前 and 点 printed in the frames
    bool strokeOrder = false;  // a key's answers drawn with their strokes numbered in order
    // A practice sheet (sheet/practice.h) of these kanji instead of the test: no keys.
    bool practice = false;
    QList<PracticeKanji> practiceKanji;
    // Whether the questions of fileOrderList ask for a reading (anyAsksReading), where the
    // caller has found it once for a batch it draws again and again; a pool's are not known.
    std::optional<bool> asksReading;
};

// How many questions of its file a batch keeps in fileOrderList, as readQuestionFile's
// maxLines: the first twenty, or none when it draws from a pool (poolText).
qsizetype questionsNeeded(const SheetBatch &batch);

// The jobs of a batch in their order, each handed to `take` as it is made: for each sheet the
// order of its questions and its number; with SheetsAndKeys the key follows its sheet with the
// very same order and number, and with SheetsThenKeys the keys come after all the sheets, in
// their order, on a leaf of their own: after an odd number of sheets a blank page (a job of no
// questions) comes between. A pool's draws for every sheet are taken from `random` first.
// Throws what `take` throws.
void forEachSheetJob(const SheetBatch &batch, RandomGenerator &random,
                     const std::function<void(const SheetJob &)> &take);

// The questions that the sheets of a batch show, each once: of a pool only those drawn, as
// forEachSheetJob draws them from a generator in the state of `random`.
QList<QByteArray> drawnQuestions(const SheetBatch &batch, RandomGenerator random);

// A reading test asks for readings, not kanji: it takes `readingMessage` as its message where
// its questions (the pool, or the first twenty of the file) hold an answer to read. Of
// questions without answers it is the writing test, and keeps that message.
void useReadingMessage(SheetBatch &batch, const QByteArray &readingMessage);

// The one job of a one-sheet batch with Sheets or Keys.
SheetJob firstSheetJob(const SheetBatch &batch, RandomGenerator &random);

} // namespace pelimo
