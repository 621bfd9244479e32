#include "ui/icons.h"

#include <QFile>

// The resources of a static library are registered by hand; the linker would drop them.
static void initUiResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    Q_UNUSED(done);
}

namespace pelimo {

QIcon uiIcon(const QString &name)
{
    initUiResources();
    const QString stem = u":/icons/"_qs + name;
    QIcon icon(stem + u".svg"_qs);
    if (const QString disabled = stem + u"-disabled.svg"_qs; QFile::exists(disabled))
        icon.addFile(disabled, QSize(), QIcon::Disabled);
    return icon;
}

} // namespace pelimo
