// Jobs to the printer: each job a print of its own, handed to the spooler, or written to the
// file chosen in the set-up dialog under its sheet number, a key's file named apart. The paper
// is the printer's, as the set-up dialog chose it, not the job's.
#pragma once

#include "output/printer.h"
#include "output/sheetsink.h"

namespace pelimo {

class PrinterSink : public SheetSink {
public:
    explicit PrinterSink(Printer &printer) : m_printer(printer) {}
    // Stops at the first print that fails (Failure), with no document left open.
    void render(const SheetJobs &jobs) override;

private:
    Printer &m_printer;
};

} // namespace pelimo
