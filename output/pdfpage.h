// The page of a sheet in a PDF: landscape on its paper, within margins like the hardware margins
// of an ordinary office printer, drawn at 300 dpi; the sheet is scaled to its printable area.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QSize>

namespace pelimo {

constexpr int kPdfResolution = 300;

QPageLayout pdfPageLayout(QPageSize::PageSizeId page);

// The printable area of that page in pixels at kPdfResolution.
QSize pdfPageArea(QPageSize::PageSizeId page);

} // namespace pelimo
