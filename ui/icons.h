// The pictures of the windows, drawn as SVG and kept in the one resource file ui/ui.qrc.
#pragma once

#include <QIcon>
#include <QString>

namespace pelimo {

// ui/icons/<name>.svg, such as "printer" or "editor/new", sharp at any size; where
// <name>-disabled.svg is beside it, that is the disabled look, else Qt greys the picture.
QIcon uiIcon(const QString &name);

} // namespace pelimo
