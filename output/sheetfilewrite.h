// What the file sinks share: files written whole or not at all, and the names of numbered files.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

namespace pelimo {

class Failure;

// One sheet file, written whole or not at all; a full disk is said to be one. Throws Failure.
void writeSheetFile(const QString &path, const std::function<void(QIODevice &)> &fill);

// A sheet file made whole in memory first. The SVG generator's text stream drops what a short
// write left over, and libpng gives up on one as an encoding error: written as one block, any
// shortfall is seen and said to be the disk's. Throws Failure.
void writeSheetBytes(const QString &path, const std::function<void(QIODevice &)> &encode);

// A batch of files that fails part way says which of its files were already written.
[[noreturn]] void failAfter(const Failure &failure, const QStringList &written);

} // namespace pelimo
