// Jobs to the preview area: each drawn on the widget's canvas, scaled to the widget.
#pragma once

#include "output/sheetsink.h"

namespace pelimo {

class TPaintBox;

class PreviewSink : public SheetSink {
public:
    // Only while the preview area paints (TPaintBox::OnPaint).
    explicit PreviewSink(TPaintBox &box) : m_box(box) {}
    void render(const SheetJobs &jobs) override;

private:
    TPaintBox &m_box;
};

} // namespace pelimo
