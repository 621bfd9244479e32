// Jobs to the preview area: each drawn on the widget's canvas, scaled to the widget.
#pragma once

#include "output/sheetsink.h"

namespace pelimo {

class TPaintBox;

class PreviewSink : public SheetSink {
public:
    // Only while the preview area paints (TPaintBox::OnPaint).
    explicit PreviewSink(TPaintBox &box) : m_box(box) {}
    int startSheet(const SheetJob &job) override;
    SheetPage page(const SheetJob &job, int index) override;

private:
    TPaintBox &m_box;
};

} // namespace pelimo
