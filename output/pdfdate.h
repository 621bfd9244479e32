#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace pelimo {

// The date a PDF says it was made, from the value of SOURCE_DATE_EPOCH (seconds since 1970, the
// reproducible-builds convention) that the program's main read: none for an empty value, and
// Qt's engine takes the clock. A value that is no such number throws Failure rather than be read
// as something else.
std::optional<QDateTime> sourceDateEpoch(const QByteArray &value);

// The value of SOURCE_DATE_EPOCH, read once by a program's main. Where it is set, the process
// keeps its clock in UTC as well: Qt's engine writes its date with the zone, "Z" in UTC, and a
// date given replaces it in text as long ("+00'00'" for "+09'00'"), so the bytes would follow
// the machine's time zone.
QByteArray takeSourceDateEpoch();

} // namespace pelimo
