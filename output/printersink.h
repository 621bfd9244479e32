// Jobs to the printer: each job a print of its own, handed to the spooler on the printer's
// paper, as the set-up dialog chose it; or, with a file chosen there, each written as
// pelimo-sheet writes a PDF, to that file under its sheet number, a key's and a reading test's
// files named apart, with the copies asked for as pages.
#pragma once

#include "output/printer.h"
#include "output/sheetsink.h"

#include <memory>
#include <optional>

namespace pelimo {

class PrinterSink : public SheetSink {
public:
    // A print to a file is the PDF pelimo-sheet writes with `toFile`'s keywords ("seed=N") and
    // date (SOURCE_DATE_EPOCH); a file that has its name is never replaced.
    explicit PrinterSink(Printer &printer, const SheetFileOptions &toFile = {});
    // The keywords of the jobs handed over from now on.
    void setKeywords(const QByteArray &keywords) { m_toFile.keywords = keywords; }
    // The files written so far, in order; none for prints handed to the queue.
    QStringList written() const { return m_written; }

    // Stops at the first print that fails (Failure), with no document left open. A file that
    // is already there, or appears while the sheet is drawn, is kept: that print is refused
    // with a message naming it.
    int startSheet(const SheetJob &job) override;
    SheetPage page(const SheetJob &job, int index) override;
    void endSheet(const SheetJob &job) override;
    void abort() noexcept override;

private:
    Printer &m_printer;
    SheetFileOptions m_toFile;
    QStringList m_written;
    int m_width = 0;
    int m_height = 0;
    // Printing to a file: the sheet's PDF, its path, and the job on the paper chosen for it.
    std::unique_ptr<SheetFileSink> m_file;
    QString m_path;
    std::optional<SheetJob> m_onPaper;
    int m_copies = 1;
};

} // namespace pelimo
