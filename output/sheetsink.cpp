/*
 * Drives sheet jobs into a sink, either page by page on the caller's thread or through makeSheet
 * on worker threads. The render overloads for a batch and for one job wrap their input as a
 * SheetJobs function and meet in the first overload, which calls startDocument before the jobs and
 * endDocument after them, and abort on any exception. A table of formats gives the maker of a file
 * sink for a path's suffix.
 */
#include "output/sheetsink.h"

#include "core/failure.h"
#include "core/orderedwork.h"
#include "core/paintercanvas.h"
#include "output/pdfsink.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace pelimo {

std::unique_ptr<SheetFileSink> makePngSink(const QString &path, const SheetFileOptions &options);
std::unique_ptr<SheetFileSink> makeSvgSink(const QString &path, const SheetFileOptions &options);

namespace {

// Each format is a file of its own in output/ and a row here.
constexpr SheetFormat kFormats[] = {
    {u"pdf", true, QT_TRANSLATE_NOOP("English", "one landscape page per sheet, scaled to the printable area"), makePdfSink},
    {u"png", false, QT_TRANSLATE_NOOP("English", "the sheet as an image, 441 x 321 pixels at scale 1"), makePngSink},
    {u"svg", false, QT_TRANSLATE_NOOP("English", "the sheet as a vector drawing"), makeSvgSink},
};

} // namespace

Failure SheetSink::told(const Failure &failure) const
{
    return failure;
}

// Reached when startSheet promises pages but page is not overridden; the default count of 0 asks
// for none.
SheetPage SheetSink::page(const SheetJob &, int)
{
    throw std::logic_error("a page of a sink that has none");
}

std::function<void()> SheetSink::makeSheet(const SheetJob &)
{
    throw std::logic_error("makeSheet of a sink that draws its sheets in the loop");
}

namespace {

// The sheets made on every core, a few at a time, handed on in order; a batch of one sheet
// starts no thread.
void renderSideBySide(const SheetJobs &jobs, SheetSink &sink)
{
    const int threads = OrderedWork::usefulThreads();
    std::optional<SheetJob> first;
    std::optional<OrderedWork> work;
    auto add = [&](const SheetJob &job) {
        // The job is copied because the work runs after this call has returned; the sink is held
        // by reference and must outlive the work.
        work->add([&sink, job] { return sink.makeSheet(job); });
    };
    jobs([&](const SheetJob &job) {
        // The first job waits here until a second one shows that threads are worth starting; it
        // then goes in ahead of the second, which keeps the order.
        if (!first && !work) {
            first = job;
            return;
        }
        if (!work) {
            work.emplace(threads, &PainterCanvas::dropThreadFonts);
            add(*std::exchange(first, std::nullopt));
        }
        add(job);
    });
    // With no jobs at all neither is set and nothing is made. For a lone job the second pair of
    // parentheses runs the function makeSheet returned, which hands the sheet on.
    if (work)
        work->finish();
    else if (first)
        sink.makeSheet(*first)();
}

} // namespace

void render(const SheetJobs &jobs, SheetSink &sink)
{
    try {
        sink.startDocument();
        if (sink.madeSideBySide()) {
            renderSideBySide(jobs, sink);
        } else {
            jobs([&](const SheetJob &job) {
                const int pages = sink.startSheet(job);
                for (int index = 0; index < pages; ++index) {
                    const SheetPage page = sink.page(job, index);
                    PaintStuff(page.canvas, page.width, page.height, job);
                }
                sink.endSheet(job);
            });
        }
        sink.endDocument();
    } catch (const Failure &failure) {
        sink.abort();
        throw sink.told(failure);
    } catch (...) {
        // Exceptions other than Failure, such as the logic_error above, leave unchanged and
        // without the sink's told().
        sink.abort();
        throw;
    }
}

void render(const SheetBatch &batch, RandomGenerator &random, SheetSink &sink)
{
    render([&](const std::function<void(const SheetJob &)> &take) { forEachSheetJob(batch, random, take); }, sink);
}

void render(const SheetJob &job, SheetSink &sink)
{
    render([&](const std::function<void(const SheetJob &)> &take) { take(job); }, sink);
}

Failure SheetFileSink::told(const Failure &failure) const
{
    if (m_written.isEmpty())
        return failure;
    // Both texts go in with one arg call, so a "%2" inside the failure's message is not taken for
    // a placeholder.
    return Failure(QCoreApplication::translate("English", "%1; written before it and left in place: %2")
                       .arg(failure.message(), writtenFiles(m_written)));
}

QString writtenFiles(const QStringList &written)
{
    if (written.size() == 1)
        return written.first();
    return QCoreApplication::translate("English", "%1 … %2 (%3 files)").arg(written.first(), written.last()).arg(written.size());
}

const SheetFormat *sheetFormat(const QString &path)
{
    // Only what follows the last dot counts, so "a.b.PNG" finds "png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const SheetFormat &format : kFormats) {
        if (format.suffix == suffix)
            return &format;
    }
    return nullptr;
}

std::span<const SheetFormat> sheetFormats()
{
    return kFormats;
}

} // namespace pelimo
