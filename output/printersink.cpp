#include "output/printersink.h"

namespace pelimo {

void PrinterSink::render(const SheetJobs &jobs)
{
    jobs([this](const SheetJob &job) {
        Printer &printer = m_printer;
        printer.setLandscape();
        const int H = printer.pageHeight();
        const int W = printer.pageWidth();
        const bool key = job.kind == SheetKind::Key || job.kind == SheetKind::ReadingKey;
        const bool reading = job.kind == SheetKind::Reading || job.kind == SheetKind::ReadingKey;
        // Each kind of paper of one number keeps a file of its own: "sheet-5-よみ-解答.pdf".
        QStringList tag;
        if (reading)
            tag << u"よみ"_qs;
        if (key)
            tag << u"解答"_qs;
        printer.beginDoc(key ? u"Pelimo 解答"_qs : u"Pelimo"_qs, job.printNumber, tag.join(u'-'));
        // A document left open would make every later print fail as "already printing".
        try {
            // A file gets its copies as pages of its own; the queue's copies are CUPS's.
            const int pages = printer.pagesPerSheet();
            for (int page = 0; page < pages; ++page) {
                if (page > 0)
                    printer.newPage();
                PaintStuff(printer.canvas(), W, H, job);
            }
            printer.endDoc();
            if (!printer.lastFile().isEmpty())
                m_written << printer.lastFile();
        } catch (...) {
            if (printer.printing())
                printer.abort();
            throw;
        }
    });
}

} // namespace pelimo
