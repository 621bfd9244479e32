#include "output/printersink.h"

namespace pelimo {

int PrinterSink::startSheet(const SheetJob &job)
{
    m_printer.setLandscape();
    m_height = m_printer.pageHeight();
    m_width = m_printer.pageWidth();
    const bool key = job.kind == SheetKind::Key || job.kind == SheetKind::ReadingKey;
    const bool reading = job.kind == SheetKind::Reading || job.kind == SheetKind::ReadingKey;
    // Each kind of paper of one number keeps a file of its own: "sheet-5-よみ-解答.pdf".
    QStringList tag;
    if (reading)
        tag << u"よみ"_qs;
    if (key)
        tag << u"解答"_qs;
    m_printer.beginDoc(key ? u"Pelimo 解答"_qs : u"Pelimo"_qs, job.printNumber, tag.join(u'-'), m_keywords);
    // A file gets its copies as pages of its own; the queue's copies are CUPS's.
    return m_printer.pagesPerSheet();
}

SheetPage PrinterSink::page(const SheetJob &, int index)
{
    if (index > 0)
        m_printer.newPage();
    return {m_printer.canvas(), m_width, m_height};
}

void PrinterSink::endSheet(const SheetJob &)
{
    m_printer.endDoc();
    if (!m_printer.lastFile().isEmpty())
        m_written << m_printer.lastFile();
}

// A document left open would make every later print fail as "already printing".
void PrinterSink::abort() noexcept
{
    if (m_printer.printing())
        m_printer.abort();
}

} // namespace pelimo
