// The look at the settings store's lock file that comes before QLockFile opens it.
#pragma once

#include <QString>

#include <functional>

namespace pelimo::registry {

// What is wrong with the lock's path, as the end of a sentence after its name; empty when
// nothing is, or when there is no lock yet. A lock that another copy removes while it is looked
// at is no fault: it is waited for as any held lock. `betweenLooks` runs between the look at
// what the path is and the check that it may be read and written, where that can happen.
QString lockProblem(const QString &lockPath, const std::function<void()> &betweenLooks = {});

} // namespace pelimo::registry
