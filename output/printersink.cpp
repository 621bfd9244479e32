#include "output/printersink.h"

#include "core/failure.h"
#include "output/pdfsink.h"
#include "output/sheetnames.h"

#include <QDir>

namespace pelimo {

namespace {

const QString kFileExists = QStringLiteral("ファイル %1 は既にあります。上書きしないため印刷しませんでした");

// A step of the sheet's file, its name taken said in the window's words.
template <typename Step>
void keepingFile(const QString &path, Step &&step)
{
    try {
        step();
    } catch (const files::NameTaken &) {
        throw Failure(kFileExists.arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace

PrinterSink::PrinterSink(Printer &printer, const SheetFileOptions &toFile) : m_printer(printer), m_toFile(toFile)
{
    m_toFile.existing = files::Existing::Keep;
}

int PrinterSink::startSheet(const SheetJob &job)
{
    const bool key = job.kind == SheetKind::Key || job.kind == SheetKind::ReadingKey;
    // The later pages of a sheet go on in its file.
    if (m_file) {
        const QPageSize::PageSizeId paper = m_onPaper->page;
        m_onPaper = job;
        m_onPaper->page = paper;
        return m_copies;
    }
    if (const std::optional<Printer::FileChoice> file = m_printer.fileChosen()) {
        // Each kind of paper of one number keeps a file of its own: "sheet-5-よみ-解答.pdf".
        QStringList tag;
        if (job.kind == SheetKind::Reading || job.kind == SheetKind::ReadingKey)
            tag << u"よみ"_qs;
        if (key)
            tag << u"解答"_qs;
        if (job.kind == SheetKind::Practice)
            tag << u"れんしゅう"_qs;
        m_path = numberedFile(file->path, job.printNumber, tag.join(u'-'));
        m_onPaper = job;
        m_onPaper->page = file->page;
        m_file = makePdfSink(m_path, m_toFile);
        keepingFile(m_path, [&] { m_file->startDocument(); });
        // No spooler makes the copies: each is a page of the file.
        m_copies = file->copies;
        return file->copies;
    }
    m_printer.setLandscape();
    m_height = m_printer.pageHeight();
    m_width = m_printer.pageWidth();
    m_printer.beginDoc(key ? u"Pelimo 解答"_qs : u"Pelimo"_qs);
    return 1;
}

SheetPage PrinterSink::page(const SheetJob &, int index)
{
    if (!m_file)
        return {m_printer.canvas(), m_width, m_height};
    if (index > 0)
        m_file->endSheet(*m_onPaper);
    m_file->startSheet(*m_onPaper);
    return m_file->page(*m_onPaper, 0);
}

void PrinterSink::endSheet(const SheetJob &job)
{
    if (!m_file) {
        m_printer.endDoc();
        return;
    }
    m_file->endSheet(*m_onPaper);
    if (job.pageOfSheet + 1 < job.pagesOfSheet)
        return;
    keepingFile(m_path, [&] { m_file->endDocument(); });
    m_file.reset();
    m_written << m_path;
}

// A document left open would make every later print fail as "already printing".
void PrinterSink::abort() noexcept
{
    if (m_file) {
        m_file->abort();
        m_file.reset();
    }
    if (m_printer.printing())
        m_printer.abort();
}

} // namespace pelimo
