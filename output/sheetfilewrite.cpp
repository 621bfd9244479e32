#include "output/sheetfilewrite.h"

#include "core/files.h"
#include "output/sheetnames.h"

namespace pelimo {

int FileASheetSink::startSheet(const SheetJob &job)
{
    m_name = numberedPagePath(m_path, job.printNumber, m_sheets, job.pageOfSheet, job.pagesOfSheet);
    m_bytes.clear();
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::WriteOnly);
    m_page.emplace(startDrawing(job, m_buffer));
    return 1;
}

SheetPage FileASheetSink::page(const SheetJob &, int)
{
    return *m_page;
}

void FileASheetSink::endSheet(const SheetJob &)
{
    m_page.reset();
    endDrawing(m_buffer, m_name);
    m_buffer.close();
    files::writeUserFile(m_name, m_bytes);
    m_written << m_name;
}

void FileASheetSink::abort() noexcept
{
    m_page.reset();
    dropDrawing();
    m_buffer.close();
}

} // namespace pelimo
