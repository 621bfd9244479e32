// PDF: one landscape page per job, the sheet scaled to the printable area from its top-left
// corner, with the creation date of SOURCE_DATE_EPOCH where it is set.
#include "output/sheetsink.h"

#include "core/failure.h"
#include "core/paintercanvas.h"
#include "output/pdfdate.h"
#include "output/sheetfilewrite.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

namespace pelimo {

namespace {

// Like the hardware margins of an ordinary office printer.
constexpr qreal kPrinterMarginMm = 6.35;
constexpr int kPdfResolution = 300;

class PdfSink : public SheetFileSink {
public:
    explicit PdfSink(const QString &path) : m_path(path) {}

    void render(const SheetJobs &jobs) override
    {
        const std::optional<QDateTime> date = sourceDateEpoch();
        writeSheetFile(m_path, [&](QIODevice &file) {
            PdfDateDevice dated(file, date);
            QPdfWriter writer(&dated);
            writer.setTitle(u"Pelimo"_qs);
            writer.setCreator(u"Pelimo"_qs);
            writer.setResolution(kPdfResolution);
            QPainter painter;
            PainterCanvas *canvas = nullptr;
            std::optional<PainterCanvas> canvasOnPainter;
            bool first = true;
            // The paper is that of the first job; the painter starts with it.
            jobs([&](const SheetJob &job) {
                if (first) {
                    writer.setPageLayout(pageLayout(job));
                    if (!painter.begin(&writer))
                        throw Failure(QStringLiteral("cannot write \"%1\": the PDF could not be started").arg(m_path));
                    canvas = &canvasOnPainter.emplace(painter);
                    first = false;
                } else {
                    writer.newPage();
                    canvas->startPage();
                }
                const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
                PaintStuff(*canvas, area.width(), area.height(), job);
            });
            canvasOnPainter.reset();
            if (painter.isActive())
                painter.end();
            dated.finish();
        });
        m_written = {m_path};
    }

private:
    static QPageLayout pageLayout(const SheetJob &job)
    {
        return QPageLayout(QPageSize(job.page), QPageLayout::Landscape,
                           QMarginsF(kPrinterMarginMm, kPrinterMarginMm, kPrinterMarginMm, kPrinterMarginMm),
                           QPageLayout::Millimeter);
    }

    QString m_path;
};

} // namespace

std::unique_ptr<SheetFileSink> makePdfSink(const QString &path, const SheetFileOptions &)
{
    return std::make_unique<PdfSink>(path);
}

} // namespace pelimo
