// The one way from sheet jobs to where they end up: a sink takes the jobs of a batch, or one
// job, and draws each on its own device: a PDF, PNG or SVG file, the printer, the preview.
#pragma once

#include "sheet/sheetbatch.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace pelimo {

// Hands every job, in order, to the function it is given.
using SheetJobs = std::function<void(const std::function<void(const SheetJob &)> &)>;

class SheetSink {
public:
    virtual ~SheetSink() = default;
    // Draws every job of `jobs` and commits them: on a failure (Failure), no job after it is
    // drawn, and the sink says what it leaves.
    virtual void render(const SheetJobs &jobs) = 0;
};

// The jobs of a batch, as forEachSheetJob makes them, into a sink.
void render(const SheetBatch &batch, RandomGenerator &random, SheetSink &sink);
// One job into a sink.
void render(const SheetJob &job, SheetSink &sink);

// A sink that writes files: every file it has written, in order.
class SheetFileSink : public SheetSink {
public:
    QStringList written() const { return m_written; }

protected:
    // A file a sheet: each job's file, `path` numbered among `sheets`, made whole in memory by
    // `encode` and then written; a batch that fails part way names the files it left in place.
    void renderFileASheet(const SheetJobs &jobs, const QString &path, int sheets,
                          const std::function<void(const SheetJob &, const QString &name, QIODevice &)> &encode);

    QStringList m_written;
};

// What a file sink is made with: the sheets of the batch (files a sheet are numbered when
// there are more than one), the scale of a PNG image, and the keywords of a PDF ("seed=N"),
// which the other formats do not keep.
struct SheetFileOptions {
    int sheets = 1;
    double scale = 1.0;
    QByteArray keywords;
};

// One kind of file that sheets are written to, chosen by its suffix.
struct SheetFormat {
    QStringView suffix;     // lower case, without the dot
    bool pagesInOneFile;    // every page of a batch in the one file, else a file a sheet
    std::unique_ptr<SheetFileSink> (*make)(const QString &path, const SheetFileOptions &options);
};

// The format of a file by its suffix, in any case; nullptr for none of them.
const SheetFormat *sheetFormat(const QString &path);

} // namespace pelimo
