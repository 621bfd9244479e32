#include "core/questionfile.h"

#include "core/failure.h"

#include <QFile>
#include <QFileInfo>

namespace pelimo {

QList<QByteArray> splitQuestionLines(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);

    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    const char *data = bytes.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        if (i > start)
            lines.append(QByteArray(data + start, i - start));
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (size > start)
        lines.append(QByteArray(data + start, size - start));
    return lines;
}

QList<QByteArray> readQuestionFile(const QString &path)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    auto fail = [&](const QString &cause) -> QList<QByteArray> {
        throw Failure(QStringLiteral("ファイル \"%1\" は開けません。%2").arg(fullPath, cause));
    };
    const QFileInfo info(fullPath);
    // A folder or a device is no question file, and reading /dev/zero would never end.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("通常のファイルではありません"));
    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return splitQuestionLines(bytes);
}

} // namespace pelimo
