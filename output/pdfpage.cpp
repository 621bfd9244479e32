/*
 * Builds the landscape page layout and takes the pixel area from that same layout, so both keep
 * the same margins.
 */
#include "output/pdfpage.h"

#include <QMarginsF>
#include <QRect>

namespace pelimo {

namespace {

constexpr qreal kPrinterMarginMm = 6.35;

} // namespace

QPageLayout pdfPageLayout(QPageSize::PageSizeId page)
{
    return QPageLayout(QPageSize(page), QPageLayout::Landscape,
                       QMarginsF(kPrinterMarginMm, kPrinterMarginMm, kPrinterMarginMm, kPrinterMarginMm),
                       QPageLayout::Millimeter);
}

QSize pdfPageArea(QPageSize::PageSizeId page)
{
    // A4 is 297 mm wide in landscape; less 12.7 mm of margins, that gives roughly 3358 pixels.
    return pdfPageLayout(page).paintRectPixels(kPdfResolution).size();
}

} // namespace pelimo
