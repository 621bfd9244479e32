/*
 * Writes a batch through the sink its path's suffix selects, and separately works out the paths of
 * a batch without drawing anything. Both functions look up the same format, whose pagesInOneFile
 * decides between one file and numbered ones, so they must change together.
 */
#include "output/sheetfiles.h"

#include "core/failure.h"
#include "core/printnumber.h"
#include "output/sheetsink.h"
#include "sheet/practice.h"

#include <QCoreApplication>

namespace pelimo {

QStringList writeSheets(const QString &path, const SheetBatch &batch, double scale, RandomGenerator &random,
                        const QByteArray &keywords, const QByteArray &sourceDateEpoch)
{
    const SheetFormat *format = sheetFormat(path);
    if (!format)
        throw Failure(QCoreApplication::translate("English", "\"%1\": no format of sheet files has this suffix").arg(path));
    // Sheet and key would go to the same numbered file.
    if (!format->pagesInOneFile
        && (batch.pages == SheetPages::SheetsAndKeys || batch.pages == SheetPages::SheetsThenKeys))
        throw Failure(QCoreApplication::translate("English", "sheets and their keys together go into one PDF, not into %1 files")
                          .arg(format->suffix.toString().toUpper()));
    const std::unique_ptr<SheetFileSink> sink = format->make(path, SheetFileOptions{batch.sheets, scale, keywords, sourceDateEpoch});
    // An exception from here passes to the caller, who then gets no list of paths.
    render(batch, random, *sink);
    return sink->written();
}

QStringList sheetPaths(const QString &path, const SheetBatch &batch)
{
    const SheetFormat *format = sheetFormat(path);
    const int pages = batch.practice ? practicePages(batch.practiceKanji.size(), batch.large) : 1;
    // An unknown suffix is no error here: its paths are numbered like those of one-page files.
    if ((batch.sheets == 1 && pages == 1) || (format && format->pagesInOneFile))
        return {path};
    QStringList paths;
    // Widened first, so the product is not computed in int.
    paths.reserve(qsizetype(batch.sheets) * pages);
    // Pages vary fastest: 2 sheets of 3 pages give six paths, the first sheet's three before the
    // second's.
    for (int i = 0; i < batch.sheets; ++i) {
        for (int page = 0; page < pages; ++page)
            paths << numberedPagePath(path, printNumberAfter(batch.firstNumber, i), batch.sheets, page, pages);
    }
    return paths;
}

} // namespace pelimo
