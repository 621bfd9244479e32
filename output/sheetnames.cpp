#include "output/sheetnames.h"

namespace pelimo {

QString numberedFile(const QString &file, int sheetNumber, const QString &tag)
{
    const QString number = (sheetNumber < 0 ? u"-No"_qs : u"-"_qs) + QString::number(sheetNumber)
        + (tag.isEmpty() ? QString() : u'-' + tag);
    const qsizetype slash = file.lastIndexOf(u'/');
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return file + number;
    return file.left(dot) + number + file.mid(dot);
}

QString numberedPath(const QString &path, int number, int sheets)
{
    return sheets == 1 ? path : numberedFile(path, number);
}

} // namespace pelimo
