#include "output/sheetfilewrite.h"

#include "core/failure.h"
#include "core/files.h"

#include <QBuffer>

namespace pelimo {

namespace {

[[noreturn]] void failWrite(const QString &path, const files::WriteError &e)
{
    if (e.stage == files::WriteError::Write)
        throw Failure(QStringLiteral("cannot write \"%1\": the disk is full or the file is too large").arg(path));
    throw Failure(QStringLiteral("cannot write \"%1\": %2").arg(path, e.cause));
}

} // namespace

void writeSheetFile(const QString &path, const std::function<void(QIODevice &)> &fill)
{
    files::checkWriteTarget(path);
    try {
        files::writeAtomically(path, fill);
    } catch (const files::WriteError &e) {
        failWrite(path, e);
    }
}

void writeSheetBytes(const QString &path, const std::function<void(QIODevice &)> &encode)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        encode(buffer);
    }
    writeSheetFile(path, [&](QIODevice &file) { files::writeAll(file, bytes); });
}

void failAfter(const Failure &failure, const QStringList &written)
{
    if (written.isEmpty())
        throw failure;
    const QString list = written.size() == 1 ? written.first()
        : QStringLiteral("%1 … %2 (%3 files)").arg(written.first(), written.last()).arg(written.size());
    throw Failure(QStringLiteral("%1; written before it and left in place: %2").arg(failure.message(), list));
}

} // namespace pelimo
