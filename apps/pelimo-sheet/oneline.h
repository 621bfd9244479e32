// What pelimo-sheet prints is read a line at a time: a name with a line break or another
// control character in it must not make two lines of one.
#pragma once

#include <QString>

namespace pelimo {

// `text` with each control character written as a C escape (\n, \r, \t, \x1b), and then its
// backslashes doubled, so that a message stays one line; as it is when it holds none.
QString oneLine(const QString &text);

// A file name as a listing shows it: as it is, or, where it holds a control character, in
// double quotes with them escaped.
QString shownName(const QString &name);

} // namespace pelimo
