// PDF: one page per job on the PDF page (output/pdfpage.h), with the creation date of
// SOURCE_DATE_EPOCH where it is set and the keywords given. The pages are drawn side by side,
// on every core, and written in order as they are done; the fonts follow the last page.
#include "output/pdfsink.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/paintercanvas.h"
#include "output/pdfcanvas.h"
#include "output/pdfdate.h"
#include "output/pdfenginesink.h"
#include "output/pdffonts.h"
#include "output/pdfpage.h"

#include <QBuffer>
#include <QFile>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace pelimo {

namespace {

// A text string in UTF-16, as hex.
QByteArray pdfText(const QString &text)
{
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// "D:yyyyMMddhhmmss" and the zone, "Z" in UTC.
QByteArray pdfDate(const QDateTime &date)
{
    QByteArray text = "D:" + date.toString(u"yyyyMMddhhmmss"_qs).toLatin1();
    const int offset = date.offsetFromUtc();
    if (offset == 0)
        return text + 'Z';
    const int minutes = std::abs(offset) / 60;
    return text + (offset < 0 ? '-' : '+') + QByteArray::number(minutes / 60).rightJustified(2, '0') + '\''
        + QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

// A page drawn: its content stream and what it drew with.
struct DrawnPage {
    QByteArray content;
    QHash<QByteArray, PdfFontFile> fonts;
    QList<PdfGlyphUse> glyphs;
    bool outlineless = false;
    std::exception_ptr failure;
};

// A thread that runs one function.
class Worker : public QThread {
public:
    explicit Worker(std::function<void()> body) : m_body(std::move(body)) {}

protected:
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

// The objects every file has, before the pages.
constexpr uint kWorkerStack = 2 << 20;
// What a worker takes of the address space: its stack, its heap, and the fonts it opens
// (each thread's font engine maps the font files for itself).
constexpr qint64 kWorkerAddressSpace = 48 << 20;

// As many workers as cores, and no more than fit in a limit of the address space (ulimit -v)
// beside what the process has already taken.
int workersThatFit(int cores)
{
    int count = std::max(1, cores);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        QFile statm(u"/proc/self/statm"_qs);
        qint64 used = 0;
        if (statm.open(QIODevice::ReadOnly))
            used = statm.readLine().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
        const qint64 room = qint64(limit.rlim_cur) - used;
        count = int(std::clamp<qint64>(room / kWorkerAddressSpace - 1, 1, count));
    }
    return count;
}

constexpr size_t kPackedPerStream = 200;

enum FixedObject { kInfo = 1, kCatalog, kPages, kResources, kGraphicsState, kFirstFree };

class PdfSink : public SheetFileSink {
public:
    PdfSink(const QString &path, const SheetFileOptions &options)
        : m_path(path), m_options(options), m_keywords(options.keywords), m_sourceDateEpoch(options.sourceDateEpoch),
          m_existing(options.existing)
    {
    }
    ~PdfSink() override { stopWorkers(); }

private:
    void startDocument() override
    {
        const std::optional<QDateTime> date = sourceDateEpoch(m_sourceDateEpoch);
        m_file.emplace(m_path, m_existing);
        m_offsets.assign(kFirstFree, {});
        m_packed.clear();
        m_pageObjects.clear();
        m_fonts = PdfFonts();
        m_next = m_writtenPages = 0;
        m_position = 0;
        put("%PDF-1.5\n%\xe2\xe3\xcf\xd3\n");
        QByteArray info = "<< /Title " + pdfText(u"Pelimo"_qs) + " /Creator " + pdfText(u"Pelimo"_qs) + " /Producer "
            + pdfText(u"Pelimo"_qs);
        if (!m_keywords.isEmpty())
            info += " /Keywords (" + m_keywords + ')';
        info += " /CreationDate (" + pdfDate(date ? *date : QDateTime::currentDateTime()) + ") >>";
        putObject(kInfo, info);
        packObject(kCatalog, "<< /Type /Catalog /Pages 3 0 R >>");
        // Stroke adjustment, as Qt's engine sets it: lines fall on whole pixels.
        packObject(kGraphicsState, "<< /Type /ExtGState /SA true /SM 0.02 /ca 1 /CA 1 /AIS false /SMask /None >>");
    }

    // The paper is that of the first job. The job is drawn on a worker; the loop draws nothing.
    // A document whose first page draws with a font without TrueType outlines is Qt's
    // engine's, one page after another, as that engine alone draws such fonts.
    int startSheet(const SheetJob &job) override
    {
        if (m_engine)
            return m_engine->startSheet(job);
        const bool first = m_workers.empty();
        if (first)
            startWorkers(job.page);
        std::unique_lock lock(m_mutex);
        if (first) {
            m_queue.push_back({m_next++, job});
            m_wake.notify_one();
            m_done.wait(lock, [&] { return m_drawn.count(0) > 0; });
            if (m_drawn.at(0).outlineless && !m_drawn.at(0).failure) {
                lock.unlock();
                stopWorkers();
                m_file.reset();
                m_engine = makeEnginePdfSink(m_path, m_options);
                m_engine->startDocument();
                return m_engine->startSheet(job);
            }
            writeDone(lock, false);
            return 0;
        }
        // Pages waiting to be written stay few, whatever the number of sheets.
        while (m_next - m_writtenPages >= qint64(4 * m_workers.size()))
            writeDone(lock, true);
        m_queue.push_back({m_next++, job});
        m_wake.notify_one();
        writeDone(lock, false);
        return 0;
    }

    // startSheet has the page drawn already; a caller that draws all the same (the printer's
    // print to a file) draws where nothing shows.
    SheetPage page(const SheetJob &job, int index) override
    {
        if (m_engine)
            return m_engine->page(job, index);
        if (!m_nowhere)
            m_nowhere.emplace();
        return {m_nowhere->canvas(), 1, 1};
    }

    void endSheet(const SheetJob &job) override
    {
        if (m_engine)
            m_engine->endSheet(job);
    }

    void endDocument() override
    {
        if (m_engine) {
            m_engine->endDocument();
            m_written = m_engine->written();
            m_engine.reset();
            return;
        }
        {
            std::unique_lock lock(m_mutex);
            while (m_writtenPages < m_next)
                writeDone(lock, true);
        }
        stopWorkers();
        QByteArray resources = "<< /ExtGState << /GSa 5 0 R >> /Font << ";
        resources += m_fonts.write([&](const QByteArray &body) {
            const int number = int(m_offsets.size());
            m_offsets.push_back({});
            // Streams stand alone; dictionaries go into object streams.
            if (body.contains(">>\nstream\n"))
                putObject(number, body);
            else
                packObject(number, body);
            return number;
        });
        packObject(kResources, resources + ">> >>");
        QByteArray kids;
        for (const int page : m_pageObjects)
            kids += QByteArray::number(page) + " 0 R\n";
        packObject(kPages, "<< /Type /Pages /Kids [\n" + kids + "] /Count " + QByteArray::number(m_pageObjects.size()) + " >>");
        writePacked();
        // The cross-reference stream: for each object its kind (1 at an offset, 2 in an object
        // stream), the offset or the object stream, and the place in it.
        const int xrefNumber = int(m_offsets.size());
        m_offsets.push_back({m_position, 0, 0});
        QByteArray table;
        const auto append = [&](int kind, qint64 value, int index) {
            table += char(kind);
            for (int shift = 32; shift >= 0; shift -= 8)
                table += char((value >> shift) & 0xff);
            table += char(index >> 8);
            table += char(index & 0xff);
        };
        append(0, 0, 0xffff);
        for (size_t i = 1; i < m_offsets.size(); ++i) {
            const Place &at = m_offsets[i];
            if (at.stream != 0)
                append(2, at.stream, at.index);
            else
                append(1, at.offset, 0);
        }
        const qint64 xref = m_position;
        putObject(xrefNumber, pdfStream(" /Type /XRef /Size " + QByteArray::number(m_offsets.size())
                                           + " /W [1 5 2] /Info 1 0 R /Root 2 0 R", table));
        put("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
        m_file->commit();
        m_written = {m_path};
        abort();
    }

    // An uncommitted file leaves nothing behind.
    void abort() noexcept override
    {
        stopWorkers();
        m_file.reset();
        if (m_engine) {
            m_engine->abort();
            m_engine.reset();
        }
    }

    void put(const QByteArray &bytes)
    {
        // A write that falls short (a full disk) is the file's own: commit() says why.
        m_file->device().write(bytes);
        m_position += bytes.size();
    }

    // Dictionaries a few hundred to an object stream, compressed together.
    void packObject(int number, const QByteArray &body)
    {
        m_packed.push_back({number, body});
        if (m_packed.size() >= kPackedPerStream)
            writePacked();
    }

    void writePacked()
    {
        if (m_packed.empty())
            return;
        const int number = int(m_offsets.size());
        m_offsets.push_back({});
        QByteArray index, bodies;
        for (size_t i = 0; i < m_packed.size(); ++i) {
            index += QByteArray::number(m_packed[i].first) + ' ' + QByteArray::number(bodies.size()) + ' ';
            bodies += m_packed[i].second + '\n';
            m_offsets[size_t(m_packed[i].first)] = {0, number, int(i)};
        }
        putObject(number, pdfStream(" /Type /ObjStm /N " + QByteArray::number(m_packed.size()) + " /First "
                                        + QByteArray::number(index.size()), index + bodies));
        m_packed.clear();
    }

    void putObject(int number, const QByteArray &body)
    {
        m_offsets[size_t(number)] = {m_position, 0, 0};
        put(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
    }

    // Writes the pages done in order; with `wait`, waits for the next one first.
    void writeDone(std::unique_lock<std::mutex> &lock, bool wait)
    {
        if (wait)
            m_done.wait(lock, [&] { return m_drawn.count(m_writtenPages) > 0; });
        while (m_drawn.count(m_writtenPages) > 0) {
            DrawnPage page = std::move(m_drawn.at(m_writtenPages));
            m_drawn.erase(m_writtenPages);
            ++m_writtenPages;
            if (page.failure)
                std::rethrow_exception(page.failure);
            lock.unlock();
            m_fonts.add(page.fonts, page.glyphs);
            const int content = int(m_offsets.size());
            m_offsets.resize(m_offsets.size() + 2);
            putObject(content, page.content);
            packObject(content + 1, "<< /Type /Page /Parent 3 0 R /Contents " + QByteArray::number(content)
                                       + " 0 R /Resources 4 0 R /MediaBox " + m_mediaBox + " >>");
            m_pageObjects.push_back(content + 1);
            lock.lock();
        }
    }

    void startWorkers(QPageSize::PageSizeId paper)
    {
        const QPageLayout layout = pdfPageLayout(paper);
        const QRect full = layout.fullRectPoints();
        const QRectF paint = layout.paintRect(QPageLayout::Point);
        m_mediaBox = "[0 0 " + QByteArray::number(full.width()) + ' ' + QByteArray::number(full.height()) + ']';
        const qreal scale = 72.0 / kPdfResolution;
        const QTransform toPage(scale, 0, 0, -scale, paint.left(), full.height() - paint.top());
        m_stop = false;
        const int count = workersThatFit(QThread::idealThreadCount());
        for (int i = 0; i < count; ++i) {
            // A small stack: a process may run under a limit of its address space, and a page
            // needs little.
            auto worker = std::make_unique<Worker>([this, paper, toPage] { work(paper, toPage); });
            worker->setStackSize(kWorkerStack);
            worker->start();
            if (!worker->isRunning() && !worker->wait(0)) {
                // Fewer threads than cores, where the system gives no more.
                if (m_workers.empty())
                    throw std::bad_alloc();
                break;
            }
            m_workers.push_back(std::move(worker));
        }
    }

    void stopWorkers() noexcept
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        for (const std::unique_ptr<Worker> &worker : m_workers)
            worker->wait();
        m_workers.clear();
        m_drawn.clear();
    }

    // A worker measures on a PDF device of its own, as the page's canvas on a painter would.
    void work(QPageSize::PageSizeId paper, const QTransform &toPage)
    {
        // A worker that cannot set up fails each page it takes, as a page failing would.
        std::exception_ptr setUp;
        std::optional<QBuffer> nowhere;
        std::optional<QPdfWriter> measure;
        std::optional<QPainter> painter;
        std::optional<PdfPageCanvas> canvas;
        QRect area;
        try {
            nowhere.emplace();
            nowhere->open(QIODevice::WriteOnly);
            painter.emplace();
            measure.emplace(&*nowhere);
            measure->setResolution(kPdfResolution);
            measure->setPageLayout(pdfPageLayout(paper));
            if (!painter->begin(&*measure))
                throw Failure(QCoreApplication::translate("English", "cannot write \"%1\": the PDF could not be started").arg(m_path));
            canvas.emplace(*painter);
            area = measure->pageLayout().paintRectPixels(kPdfResolution);
        } catch (...) {
            setUp = std::current_exception();
        }
        for (;;) {
            std::pair<qint64, SheetJob> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
                if (m_stop)
                    break;
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            DrawnPage page;
            try {
                if (setUp)
                    std::rethrow_exception(setUp);
                canvas->beginPage(toPage);
                PaintStuff(*canvas, area.width(), area.height(), task.second);
                page.content = pdfStream(QByteArray(), canvas->endPage());
                page.fonts = canvas->fonts();
                page.glyphs = canvas->glyphs();
                page.outlineless = canvas->drewOutlinelessFont();
            } catch (...) {
                page.failure = std::current_exception();
            }
            std::lock_guard lock(m_mutex);
            m_drawn.emplace(task.first, std::move(page));
            m_done.notify_all();
        }
        // The measuring device is given up unwritten.
        canvas.reset();
        if (painter && painter->isActive())
            painter->end();
        PainterCanvas::dropThreadFonts();
    }

    QString m_path;
    SheetFileOptions m_options;
    QByteArray m_keywords;
    QByteArray m_sourceDateEpoch;
    files::Existing m_existing;
    std::optional<files::UserFile> m_file;
    qint64 m_position = 0;
    // Where each object is, by number: at an offset, or in an object stream.
    struct Place {
        qint64 offset = 0;
        int stream = 0;
        int index = 0;
    };
    std::vector<Place> m_offsets;
    std::vector<std::pair<int, QByteArray>> m_packed;  // dictionaries not yet in an object stream
    std::vector<int> m_pageObjects;
    QByteArray m_mediaBox;
    PdfFonts m_fonts;

    std::optional<MeasuringCanvas> m_nowhere;
    std::unique_ptr<SheetFileSink> m_engine;  // Qt's engine writes the document

    std::vector<std::unique_ptr<Worker>> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    bool m_stop = false;
    std::deque<std::pair<qint64, SheetJob>> m_queue;
    std::map<qint64, DrawnPage> m_drawn;
    qint64 m_next = 0, m_writtenPages = 0;  // pages handed out, and written
};

} // namespace

std::unique_ptr<SheetFileSink> makePdfSink(const QString &path, const SheetFileOptions &options)
{
    return std::make_unique<PdfSink>(path, options);
}

} // namespace pelimo
