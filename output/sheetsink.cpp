#include "output/sheetsink.h"

#include "core/failure.h"
#include "output/sheetfilewrite.h"
#include "output/sheetnames.h"

#include <QFileInfo>

namespace pelimo {

std::unique_ptr<SheetFileSink> makePdfSink(const QString &path, const SheetFileOptions &options);
std::unique_ptr<SheetFileSink> makePngSink(const QString &path, const SheetFileOptions &options);
std::unique_ptr<SheetFileSink> makeSvgSink(const QString &path, const SheetFileOptions &options);

namespace {

// Each format is a file of its own in output/ and a row here.
constexpr SheetFormat kFormats[] = {
    {u"pdf", true, makePdfSink},
    {u"png", false, makePngSink},
    {u"svg", false, makeSvgSink},
};

} // namespace

void render(const SheetBatch &batch, RandomGenerator &random, SheetSink &sink)
{
    sink.render([&](const std::function<void(const SheetJob &)> &take) { forEachSheetJob(batch, random, take); });
}

void render(const SheetJob &job, SheetSink &sink)
{
    sink.render([&](const std::function<void(const SheetJob &)> &take) { take(job); });
}

void SheetFileSink::renderFileASheet(const SheetJobs &jobs, const QString &path, int sheets,
                                     const std::function<void(const SheetJob &, const QString &name, QIODevice &)> &encode)
{
    try {
        jobs([&](const SheetJob &job) {
            const QString name = numberedPath(path, job.printNumber, sheets);
            writeSheetBytes(name, [&](QIODevice &file) { encode(job, name, file); });
            m_written << name;
        });
    } catch (const Failure &e) {
        failAfter(e, m_written);
    }
}

const SheetFormat *sheetFormat(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const SheetFormat &format : kFormats) {
        if (format.suffix == suffix)
            return &format;
    }
    return nullptr;
}

} // namespace pelimo
