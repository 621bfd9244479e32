// Reading and writing whole files in tests.
#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace pelimo::test {

// What readBytes gives for a file that is not there.
inline const QByteArray kMissingFile("(missing)");

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : kMissingFile;
}

// Writes the whole file, making its folder first.
[[nodiscard]] inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The message of the Failure that fn throws, or an empty string when it throws none.
inline QString failureOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const Failure &f) {
        return f.message();
    }
    return QString();
}

} // namespace pelimo::test
