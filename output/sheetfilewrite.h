// What the sinks of a file a sheet (PNG, SVG) share: each job's file named by its number among
// the sheets, its drawing made whole in memory and then written. The SVG generator's text stream
// drops what a short write left over, and libpng gives up on one as an encoding error: written
// as one block, any shortfall is seen and said to be the disk's.
#pragma once

#include "output/sheetsink.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <optional>

namespace pelimo {

class FileASheetSink : public SheetFileSink {
protected:
    FileASheetSink(const QString &path, int sheets) : m_path(path), m_sheets(sheets) {}

    // The job's drawing started on `out`, open for writing; the page it is drawn on.
    virtual SheetPage startDrawing(const SheetJob &job, QIODevice &out) = 0;
    // The drawing ended and encoded into `out`. Throws Failure, naming the file `name`.
    virtual void endDrawing(QIODevice &out, const QString &name) = 0;
    // The drawing given up after a failure.
    virtual void dropDrawing() noexcept = 0;

private:
    int startSheet(const SheetJob &job) final;
    SheetPage page(const SheetJob &job, int index) final;
    void endSheet(const SheetJob &job) final;
    void abort() noexcept final;

    QString m_path;
    int m_sheets;
    QString m_name;
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::optional<SheetPage> m_page;
};

} // namespace pelimo
