#include "ui/icons.h"

#include <QPainter>
#include <QSvgRenderer>

// The resources of a static library are registered by hand; the linker would drop them.
static void initEditorResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    Q_UNUSED(done);
}

namespace pelimo {

QPixmap editorPicture(const QString &name, QSize size)
{
    initEditorResources();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/editor/icons/%1.svg").arg(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QIcon editorIcon(const QString &name)
{
    QIcon icon;
    icon.addPixmap(editorPicture(name, QSize(16, 16)), QIcon::Normal);
    icon.addPixmap(editorPicture(name + u"-disabled"_qs, QSize(16, 16)), QIcon::Disabled);
    return icon;
}

} // namespace pelimo
