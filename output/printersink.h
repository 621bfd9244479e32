// Jobs to the printer: each job a print of its own, handed to the spooler on the printer's
// paper, as the set-up dialog chose it; or, with a file chosen there, each written as
// pelimo-sheet writes a PDF, to that file under its sheet number, a key's and a reading test's
// files named apart, with the copies asked for as pages.
#pragma once

#include "output/printer.h"
#include "output/sheetsink.h"

namespace pelimo {

class PrinterSink : public SheetSink {
public:
    // Keywords ("seed=N") go into the PDF of a print to a file.
    explicit PrinterSink(Printer &printer, const QByteArray &keywords = QByteArray())
        : m_printer(printer), m_keywords(keywords) {}
    // The keywords of the jobs handed over from now on.
    void setKeywords(const QByteArray &keywords) { m_keywords = keywords; }
    // Stops at the first print that fails (Failure), with no document left open. A file that
    // is already there is never replaced: that print is refused with a message naming it.
    void render(const SheetJobs &jobs) override;
    // The files written so far, in order; none for prints handed to the queue.
    QStringList written() const { return m_written; }

private:
    void printToFile(const SheetJob &job, const Printer::FileChoice &file);

    Printer &m_printer;
    QStringList m_written;
    QByteArray m_keywords;
};

} // namespace pelimo
