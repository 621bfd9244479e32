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
    // Keywords ("seed=N") go into the PDF of a print to a file.
    explicit PrinterSink(Printer &printer, const QByteArray &keywords = QByteArray())
        : m_printer(printer), m_keywords(keywords) {}
    // The files written so far, in order; none for prints handed to the queue.
    QStringList written() const { return m_written; }

    // Stops at the first print that fails (Failure), with no document left open.
    int startSheet(const SheetJob &job) override;
    SheetPage page(const SheetJob &job, int index) override;
    void endSheet(const SheetJob &job) override;
    void abort() noexcept override;

private:
    Printer &m_printer;
    QStringList m_written;
    QByteArray m_keywords;
    int m_width = 0;
    int m_height = 0;
};

} // namespace pelimo
