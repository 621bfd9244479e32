// The editor's own pictures, drawn as SVG and kept in the program's resources.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace pelimo {

// A picture from ui/icons/editor/<name>.svg drawn at the given size.
QPixmap editorPicture(const QString &name, QSize size);

// A tool bar picture: <name>.svg as the normal look and <name>-disabled.svg as the disabled
// look, both 16 x 16.
QIcon editorIcon(const QString &name);

} // namespace pelimo
