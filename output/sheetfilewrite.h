// What the sinks of a file a sheet (PNG, SVG) share: each job's file named by its number among
// the sheets, its drawing made whole in memory, written beside its name and synced on any core;
// the files take their names in order, and their folder is synced once at the end. The SVG
// generator's text stream drops what a short write left over, and libpng gives up on one as an
// encoding error: written as one block, any shortfall is seen and said to be the disk's.
#pragma once

#include "output/sheetsink.h"

#include <QByteArray>
#include <QSet>
#include <QString>

namespace pelimo {

class FileASheetSink : public SheetFileSink {
protected:
    FileASheetSink(const QString &path, int sheets) : m_path(path), m_sheets(sheets) {}

    // The whole file of the job: drawn and encoded, on any thread and beside other jobs, with
    // nothing of the sink's changed. Throws Failure, naming the file `name`.
    virtual QByteArray drawFile(const SheetJob &job, const QString &name) const = 0;

private:
    bool madeSideBySide() const final { return true; }
    std::function<void()> makeSheet(const SheetJob &job) final;
    void endDocument() final;

    const QString m_path;
    const int m_sheets;
    QSet<QString> m_folders;  // where the written files took their names
};

} // namespace pelimo
