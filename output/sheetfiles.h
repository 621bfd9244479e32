// Sheets written to files: PDF pages as printing lays them out, PNG images, SVG drawings.
#pragma once

#include "core/shuffle.h"
#include "sheet/sheetlayout.h"
#include "sheet/tate.h"

#include <QByteArray>
#include <QList>
#include <QPageSize>
#include <QString>

namespace pelimo {

// The most sheets one run makes: 100,000 PDF pages are some 400 MB, as many PNG files some
// 2 GB; more is a typing slip, not a test sheet.
constexpr int kMaxSheets = 100000;

// What each sheet of a batch gives: its page, its answer key, or both, one after the other.
enum class SheetPages { Sheets, Keys, SheetsAndKeys };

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
    Furigana furigana;       // readings beside kanji of the questions, by line
};

// How many questions of its file a batch keeps in fileOrderList, as readQuestionFile's
// maxLines: the first twenty, or none when it draws from a pool (poolText).
qsizetype questionsNeeded(const SheetBatch &batch);

// One landscape page per sheet (two with SheetsAndKeys: the sheet, then its key), the sheet
// scaled to the printable area from its top-left corner. The file is written whole or not at
// all. Keywords given ("seed=N") are recorded in the document's information. Throws Failure.
void writeSheetsPdf(const QString &path, const SheetBatch &batch, QPageSize::PageSizeId page,
                    RandomGenerator &random, const QByteArray &keywords = {});

// One image per sheet: the path itself for one sheet, else "name-N.png" for sheet number N.
// SheetsAndKeys is for PDF only. Returns the paths written. Throws Failure.
QStringList writeSheetsPng(const QString &path, const SheetBatch &batch, double scale, RandomGenerator &random);
QStringList writeSheetsSvg(const QString &path, const SheetBatch &batch, RandomGenerator &random);

// The name of sheet `number` among `sheets` files: "out.png" stays itself for one sheet,
// "out-3.png" for 3, "out-No-3.png" for -3 (never "out--3.png").
QString numberedPath(const QString &path, int number, int sheets);

// Every file a batch writes, in order: the path itself for a PDF.
QStringList sheetPaths(const QString &path, const SheetBatch &batch);

// Any other file pelimo-sheet writes (a question file with its readings filled in), checked
// and written as the sheets are: whole or not at all. Throws Failure.
void writeWholeFile(const QString &path, QByteArrayView bytes);

} // namespace pelimo
