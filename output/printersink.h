// Jobs to the printer: each job a print of its own, handed to the spooler, or written to the
// file chosen in the set-up dialog under its sheet number, a key's and a reading test's files
// named apart. The paper is the printer's, as the set-up dialog chose it, not the job's; a file
// holds the copies asked for as pages.
#pragma once

#include "output/printer.h"
#include "output/sheetsink.h"

namespace pelimo {

class PrinterSink : public SheetSink {
public:
    explicit PrinterSink(Printer &printer) : m_printer(printer) {}
    // Stops at the first print that fails (Failure), with no document left open.
    void render(const SheetJobs &jobs) override;
    // The files written so far, in order; none for prints handed to the queue.
    QStringList written() const { return m_written; }

private:
    Printer &m_printer;
    QStringList m_written;
};

} // namespace pelimo
