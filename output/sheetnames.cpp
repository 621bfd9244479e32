/*
 * Builds the file names of a batch by putting a number, a page tag or both before the extension. A
 * single sheet keeps its path without a number, and a single page gets no tag.
 */
#include "output/sheetnames.h"

namespace pelimo {

namespace {

// `tail` before the extension of `file`, or at its end where it has none.
QString beforeExtension(const QString &file, const QString &tail)
{
    const qsizetype slash = file.lastIndexOf(u'/');
    const qsizetype dot = file.lastIndexOf(u'.');
    // Without a slash `slash` is -1, so a dot at 0 (".pdf") and no dot (-1) both end here; in
    // "a.b/c" the dot at 1 lies before the slash at 3.
    if (dot <= slash + 1)
        return file + tail;
    return file.left(dot) + tail + file.mid(dot);
}

} // namespace

QString numberedFile(const QString &file, int sheetNumber, const QString &tag)
{
    return beforeExtension(file, (sheetNumber < 0 ? u"-No"_qs : u"-"_qs) + QString::number(sheetNumber)
                                     + (tag.isEmpty() ? QString() : u'-' + tag));
}

QString numberedPagePath(const QString &path, int number, int sheets, int page, int pages)
{
    if (pages <= 1)
        return numberedPath(path, number, sheets);
    const QString tag = u'p' + QString::number(page + 1);
    return sheets == 1 ? beforeExtension(path, u'-' + tag) : numberedFile(path, number, tag);
}

QString numberedPath(const QString &path, int number, int sheets)
{
    return sheets == 1 ? path : numberedFile(path, number);
}

} // namespace pelimo
