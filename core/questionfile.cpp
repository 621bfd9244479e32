#include "core/questionfile.h"

#include "core/files.h"

#include <QFileInfo>

namespace pelimo {

QList<QByteArray> splitQuestionLines(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    QList<QByteArray> lines;
    files::forEachLine(bytes, files::LineEnds::Any, [&](const files::Line &line) {
        if (!line.text.isEmpty())
            lines.append(line.text.toByteArray());
    });
    return lines;
}

QList<QByteArray> readQuestionFile(const QString &path)
{
    return splitQuestionLines(files::readUserFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace pelimo
