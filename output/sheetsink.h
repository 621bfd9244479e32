// The one way from sheet jobs to where they end up: one page loop (render) draws every job on
// the pages a sink gives it, whatever the sink: a PDF, PNG or SVG file, the printer, the preview.
#pragma once

#include "core/files.h"
#include "sheet/sheetbatch.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

namespace pelimo {

class Canvas;
class Failure;

// Hands every job, in order, to the function it is given.
using SheetJobs = std::function<void(const std::function<void(const SheetJob &)> &)>;

// Where one page of a sheet is drawn: the sheet is scaled to width × height on the canvas.
struct SheetPage {
    Canvas &canvas;
    int width;
    int height;
};

// A device the page loop draws on. The loop calls startDocument once; for each job startSheet,
// then page for each of the pages it said, then endSheet; endDocument after the last job. On a
// failure anywhere it calls abort, and throws what told() makes of a Failure. A sink whose
// sheets are made side by side (madeSideBySide) has each job made by makeSheet instead.
class SheetSink {
public:
    virtual ~SheetSink() = default;
    virtual void startDocument() {}
    // The pages the job is drawn on: 1, a printed file's copies, or 0 where there is nothing to
    // draw on.
    virtual int startSheet(const SheetJob &) { return 0; }
    // Page `index` (from 0) of the job's sheet.
    virtual SheetPage page(const SheetJob &job, int index);
    virtual void endSheet(const SheetJob &) {}
    virtual void endDocument() {}
    // Gives up what is open, leaving no half-written file or open print behind.
    virtual void abort() noexcept {}
    // The failure the caller is told of: the one that stopped the loop, or with what the sink
    // had already finished.
    virtual Failure told(const Failure &failure) const;

    // True for a sink whose sheets the loop makes on every core with makeSheet.
    virtual bool madeSideBySide() const { return false; }
    // Draws and finishes `job` on any thread, at the same time as other jobs, touching nothing
    // that they touch; returns what hands the finished sheet on, which the loop calls on its own
    // thread in the jobs' order, a few sheets behind. A Failure thrown here is raised in the
    // job's turn, after the jobs before it were handed on, and none after it is.
    virtual std::function<void()> makeSheet(const SheetJob &job);
};
// The page loop: every job of `jobs` drawn into the sink and committed; on a failure (Failure)
// no job after it is drawn.
void render(const SheetJobs &jobs, SheetSink &sink);
// The jobs of a batch, as forEachSheetJob makes them, into a sink.
void render(const SheetBatch &batch, RandomGenerator &random, SheetSink &sink);
// One job into a sink.
void render(const SheetJob &job, SheetSink &sink);

// A sink that writes files: every file it has written, in order. A batch that fails part way
// names the files it left in place.
class SheetFileSink : public SheetSink {
public:
    QStringList written() const { return m_written; }
    Failure told(const Failure &failure) const override;

protected:
    QStringList m_written;
};

// Files written, for a message: the one, or the first and the last of a series and how many.
QString writtenFiles(const QStringList &written);

// What a file sink is made with: the sheets of the batch (files a sheet are numbered when
// there are more than one), the scale of a PNG image, the keywords of a PDF ("seed=N"), which
// the other formats do not keep, and the value of SOURCE_DATE_EPOCH, the date a PDF says it was
// made (output/pdfdate.h), and what becomes of a file that has the name (a PDF's only).
struct SheetFileOptions {
    int sheets = 1;
    double scale = 1.0;
    QByteArray keywords;
    QByteArray sourceDateEpoch;
    files::Existing existing = files::Existing::Replace;
};

// One kind of file that sheets are written to, chosen by its suffix.
struct SheetFormat {
    QStringView suffix;     // lower case, without the dot
    bool pagesInOneFile;    // every page of a batch in the one file, else a file a sheet
    const char *description;  // what it holds, for the help; translated in context "English"
    std::unique_ptr<SheetFileSink> (*make)(const QString &path, const SheetFileOptions &options);
};

// The format of a file by its suffix, in any case; nullptr for none of them.
const SheetFormat *sheetFormat(const QString &path);
// Every format, in the order the help lists them.
std::span<const SheetFormat> sheetFormats();

} // namespace pelimo
