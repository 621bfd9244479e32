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
        printer.beginDoc(key ? u"Pelimo 解答"_qs : u"Pelimo"_qs, job.printNumber, key ? u"解答"_qs : QString());
        // A document left open would make every later print fail as "already printing".
        try {
            PaintStuff(printer.canvas(), W, H, job);
            printer.endDoc();
        } catch (...) {
            if (printer.printing())
                printer.abort();
            throw;
        }
    });
}

} // namespace pelimo
