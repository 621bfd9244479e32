// PDF through Qt's engine, one page after another on one thread: for fonts whose outlines the
// PDF sink cannot take as they are (output/pdfsink.h). The same date and keywords.
#include "output/pdfenginesink.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/paintercanvas.h"
#include "output/pdfdate.h"
#include "output/pdfinfo.h"
#include "output/pdfpage.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

namespace pelimo {

namespace {

// Drives one QPdfWriter: startDocument builds the chain from file to date device to writer,
// startSheet opens a page, page hands out the canvas on it, and endDocument or abort takes the
// chain down from the writer's end. Each link is built on the one before it, so the order matters
// both ways.
class EnginePdfSink : public SheetFileSink {
public:
    EnginePdfSink(const QString &path, const SheetFileOptions &options)
        : m_path(path), m_keywords(u"Pelimo"_qs, options.keywords), m_sourceDateEpoch(options.sourceDateEpoch),
          m_existing(options.existing)
    {
    }

private:
    void startDocument() override
    {
        // Checked before the file is opened, so a bad value throws with no file begun.
        const std::optional<QDateTime> date = sourceDateEpoch(m_sourceDateEpoch);
        m_file.emplace(m_path, m_existing);
        m_dated.emplace(m_file->device(), date, m_keywords);
        m_writer.emplace(&*m_dated);
        m_writer->setTitle(u"Pelimo"_qs);
        m_writer->setCreator(m_keywords.writerCreator());
        m_writer->setResolution(kPdfResolution);
    }

    // The paper is that of the first job; the painter starts with it.
    int startSheet(const SheetJob &job) override
    {
        // No canvas yet means the first sheet. The layout is set before the painter begins, since
        // the writer applies a later change only from the next page.
        if (!m_canvas) {
            m_writer->setPageLayout(pdfPageLayout(job.page));
            if (!m_painter.begin(&*m_writer))
                throw Failure(QCoreApplication::translate("English", "cannot write \"%1\": the PDF could not be started").arg(m_path));
            m_canvas.emplace(m_painter);
        } else {
            m_writer->newPage();
            m_canvas->startPage();
        }
        // One page for each job, so page() needs neither of its arguments.
        return 1;
    }

    SheetPage page(const SheetJob &, int) override
    {
        const QRect area = m_writer->pageLayout().paintRectPixels(m_writer->resolution());
        return {*m_canvas, area.width(), area.height()};
    }

    void endDocument() override
    {
        // Ending the painter makes the engine write the rest of the PDF, so this comes before
        // finish(), and the commit last.
        endPainter();
        m_dated->finish();
        m_file->commit();
        m_written = {m_path};
        abort();
    }

    // An uncommitted file leaves nothing behind.
    void abort() noexcept override
    {
        endPainter();
        m_writer.reset();
        m_dated.reset();
        m_file.reset();
    }

    void endPainter() noexcept
    {
        // The canvas works on the painter, so it goes first. endDocument gets here twice; the
        // second time there is nothing to end.
        m_canvas.reset();
        if (m_painter.isActive())
            m_painter.end();
    }

    QString m_path;
    PdfKeywords m_keywords;
    QByteArray m_sourceDateEpoch;
    files::Existing m_existing;
    std::optional<files::UserFile> m_file;
    std::optional<PdfInfoDevice> m_dated;
    std::optional<QPdfWriter> m_writer;
    QPainter m_painter;
    std::optional<PainterCanvas> m_canvas;
};

} // namespace

std::unique_ptr<SheetFileSink> makeEnginePdfSink(const QString &path, const SheetFileOptions &options)
{
    return std::make_unique<EnginePdfSink>(path, options);
}

} // namespace pelimo
