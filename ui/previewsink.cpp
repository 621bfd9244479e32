#include "ui/previewsink.h"

#include "ui/paintbox.h"

namespace pelimo {

void PreviewSink::render(const SheetJobs &jobs)
{
    Canvas *canvas = m_box.canvas();
    if (!canvas)
        return;
    jobs([&](const SheetJob &job) { PaintStuff(*canvas, m_box.width(), m_box.height(), job); });
}

} // namespace pelimo
