#include "output/sheetfilewrite.h"

#include "core/files.h"
#include "output/sheetnames.h"

#include <memory>

namespace pelimo {

std::function<void()> FileASheetSink::makeSheet(const SheetJob &job)
{
    const QString name = numberedPagePath(m_path, job.printNumber, m_sheets, job.pageOfSheet, job.pagesOfSheet);
    // Not make_shared: its tag is a variable of the whole process in the library.
    std::shared_ptr<files::StagedUserFile> file(new files::StagedUserFile(name, drawFile(job, name)));
    return [this, file, name] {
        file->commit();
        m_written << name;
        m_folders.insert(file->folder());
    };
}

void FileASheetSink::endDocument()
{
    for (const QString &folder : std::as_const(m_folders))
        files::syncFolder(folder);
}

} // namespace pelimo
