#pragma once

#include <QDateTime>
#include <optional>

namespace pelimo {

// The date a PDF says it was made: SOURCE_DATE_EPOCH (seconds since 1970, the reproducible-builds
// convention) where it is set, else none, and Qt's engine takes the clock. A value that is no
// such number throws Failure rather than be read as something else.
std::optional<QDateTime> sourceDateEpoch();

} // namespace pelimo
