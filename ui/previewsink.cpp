#include "ui/previewsink.h"

#include "ui/paintbox.h"

namespace pelimo {

// Outside its paint event the area has no canvas, and nothing is drawn.
int PreviewSink::startSheet(const SheetJob &)
{
    return m_box.canvas() ? 1 : 0;
}

SheetPage PreviewSink::page(const SheetJob &, int)
{
    return {*m_box.canvas(), m_box.width(), m_box.height()};
}

} // namespace pelimo
