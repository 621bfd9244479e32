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

} // namespace pelimo
