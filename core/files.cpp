#include "core/files.h"

#include "core/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pelimo::files {

QByteArray readWholeFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw ReadError{ReadError::NotRegular, QStringLiteral("通常のファイルではありません")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError{ReadError::CannotOpen, file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ReadError{ReadError::CannotRead, file.errorString()};
    return bytes;
}

QByteArray readUserFile(const QString &path)
{
    try {
        return readWholeFile(path);
    } catch (const ReadError &e) {
        throw Failure(QStringLiteral("ファイル \"%1\" は開けません。%2").arg(path, e.cause));
    }
}

void writeAtomically(const QString &path, const std::function<void(QIODevice &)> &fill)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw WriteError{WriteError::Open, file.errorString()};
    // Should `fill` throw, the uncommitted QSaveFile removes its temporary file.
    fill(file);
    // A full disk or a size limit can cut a write short without an error being set: what
    // reached the disk must be all that was written.
    if (!file.flush() || file.size() != file.pos())
        throw WriteError{WriteError::Write, file.errorString()};
    if (!file.commit())
        throw WriteError{WriteError::Commit, file.errorString()};
}

void writeAtomically(const QString &path, QByteArrayView bytes)
{
    writeAtomically(path, [&](QIODevice &file) {
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            throw WriteError{WriteError::Write, file.errorString()};
    });
}

} // namespace pelimo::files
