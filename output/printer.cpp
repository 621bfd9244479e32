#include "output/printer.h"

#include "core/failure.h"
#include "core/paintercanvas.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <ctime>
#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pelimo {

namespace {

const QString kNoPrinter = QStringLiteral("デフォルト プリンタが存在しません");
const QString kBusy = QStringLiteral("現在印刷中です");
const QString kUnsupported = QStringLiteral("選択されたプリンタではサポートされていない機能です");
const QString kCannotStart = QStringLiteral("印刷を開始できませんでした");
const QString kNotWritten = QStringLiteral("印刷データを作成できませんでした");
const QString kNotHandedOver = QStringLiteral("印刷ジョブをスプーラに渡せませんでした (%1)");
const QString kCutShort = QStringLiteral("ディスクがいっぱいか、ファイルが大きすぎます");

// The options Qt's print dialog chose beyond the standard ones (paper source, pages per
// sheet, ...), kept by the CUPS print engine as name/value pairs.
const auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

struct HandOverResult {
    int jobId = 0;
    int status = 0;
    QString error;
};

// What the spooler is told besides the document: as Qt's CUPS engine tells it.
std::vector<std::pair<QByteArray, QByteArray>> jobOptions(QPrinter &printer)
{
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = printer.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toUtf8());
    const int copies = printer.copyCount();
    if (copies > 1) {
        options.emplace_back("copies", QByteArray::number(copies));
        if (printer.collateCopies())
            options.emplace_back("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait
                                     ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        options.emplace_back("landscape", "");
    const QStringList extra = printer.printEngine()->property(kCupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < extra.size(); i += 2)
        options.emplace_back(extra.at(i).toUtf8(), extra.at(i + 1).toUtf8());
    return options;
}

// Runs on a thread of its own (see Printer::Impl::handOverThreads).
HandOverResult handOver(const QByteArray &queue, const QByteArray &file, const QByteArray &title,
                        std::vector<std::pair<QByteArray, QByteArray>> options)
{
    HandOverResult result;
    // The CUPS client library's own print call is the one place that tells whether the
    // spooler took the job, which Qt's hand-over does not report.
    // A stopped (disabled) queue would take the job and hold it, and the teacher would wait
    // at the printer for a sheet that does not come: the print is refused instead.
    if (cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr)) {
        const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
        const bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
        cupsFreeDests(1, dest);
        if (stopped) {
            result.error = QStringLiteral("プリンタ %1 は停止しています").arg(QString::fromUtf8(queue));
            return result;
        }
    }
    std::vector<cups_option_t> list;
    list.reserve(options.size());
    for (auto &option : options)
        list.push_back({option.first.data(), option.second.data()});
    result.jobId = cupsPrintFile(queue.constData(), file.constData(), title.constData(),
                                 int(list.size()), list.empty() ? nullptr : list.data());
    // The job is made before its document is sent, and a scheduler lost while the document
    // was on its way can still leave the job's id as the answer: the job is asked for.
    if (result.jobId > 0) {
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs(&jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
        bool ended = false;
        for (int i = 0; i < count; ++i)
            ended |= jobs[i].id == result.jobId
                && (jobs[i].state == IPP_JSTATE_CANCELED || jobs[i].state == IPP_JSTATE_ABORTED);
        if (count > 0)
            cupsFreeJobs(count, jobs);
        if (ended)
            result.error = QStringLiteral("ジョブは取り消されました");
        else if (count < 0)
            result.error = QStringLiteral("スプーラが応答しません");
        if (count < 0 || ended)
            result.jobId = 0;
    }
    if (result.jobId <= 0) {
        result.status = cupsLastError();
        const char *text = cupsLastErrorString();
        if (result.error.isEmpty())
            result.error = text && *text ? QString::fromUtf8(text)
                                         : QStringLiteral("IPP status 0x%1").arg(result.status, 4, 16, QLatin1Char('0'));
    }
    return result;
}

// Whether a PDF that Qt's engine wrote is whole. The engine does not report a write that
// failed or fell short (a full disk, a file size limit): the cross-reference table at its end
// is followed to every object, which a file cut short or with a hole in it does not pass.
bool pdfWhole(QByteArrayView pdf)
{
    constexpr QByteArrayView kEnd("%%EOF\n");
    constexpr QByteArrayView kStart("startxref\n");
    if (!pdf.endsWith(kEnd))
        return false;
    const qsizetype start = pdf.lastIndexOf(kStart);
    if (start < 0)
        return false;
    bool ok = false;
    const qsizetype number = start + kStart.size();
    const qint64 xref = pdf.sliced(number, pdf.size() - kEnd.size() - number).trimmed().toLongLong(&ok);
    if (!ok || xref < 0 || xref >= start || !pdf.sliced(xref).startsWith("xref\n"))
        return false;
    const qsizetype headEnd = pdf.indexOf('\n', xref + 5);
    if (headEnd < 0 || headEnd >= start)
        return false;
    const QList<QByteArray> head = pdf.sliced(xref + 5, headEnd - xref - 5).toByteArray().trimmed().split(' ');
    if (head.size() != 2 || head.at(0) != "0")
        return false;
    const qint64 count = head.at(1).toLongLong(&ok);
    // Each entry is 20 bytes: "0000012345 00000 n \n".
    constexpr int kEntry = 20;
    if (!ok || count < 1 || count > (start - headEnd - 1) / kEntry)
        return false;
    for (qint64 i = 1; i < count; ++i) {
        const QByteArrayView entry = pdf.sliced(headEnd + 1 + i * kEntry, kEntry);
        if (entry.at(17) != 'n')
            continue;
        const qint64 at = entry.first(10).toLongLong(&ok);
        if (!ok || at < 0 || at >= xref || !pdf.sliced(at).startsWith(QByteArray::number(i) + " 0 obj"))
            return false;
    }
    return true;
}

// Why the document Qt wrote to `path` cannot be used; empty when it is whole and on the disk.
QString documentProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A write the disk refused only later (a network file system) shows here.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return qt_error_string(errno);
    return pdfWhole(file.readAll()) ? QString() : kCutShort;
}

} // namespace

struct Printer::Impl {
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PainterCanvas> canvas;
    // The document on its way to the spooler.
    std::unique_ptr<QTemporaryFile> spoolFile;
    bool open = false;
    bool handingOver = false;
    int lastJobId = 0;
    // The CUPS library keeps its connection, its server and its last error per thread: each
    // hand-over runs on a thread of its own, which ends with it, so that every print asks the
    // scheduler named now.
    QThreadPool handOverThreads;

    Impl() { handOverThreads.setExpiryTimeout(0); }

    // The printer list is asked anew at every print, so that printers added or removed while
    // the program runs are seen.
    void ensurePrinter()
    {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        if (names.isEmpty())
            throw Failure(kNoPrinter);
        // Made while no printer was installed, the QPrinter fell back to PDF: it takes the
        // default printer now.
        if (printer.outputFormat() != QPrinter::NativeFormat) {
            QString name = QPrinterInfo::defaultPrinterName();
            if (name.isEmpty())
                name = names.first();
            printer.setPrinterName(name);
            if (printer.outputFormat() != QPrinter::NativeFormat)
                throw Failure(kNoPrinter);
        }
    }

    // Leaves no document open and no spool file behind, however the document ended.
    void close()
    {
        canvas.reset();
        if (painter && painter->isActive())
            painter->end();
        painter.reset();
        if (spoolFile) {
            printer.setOutputFileName(QString());
            spoolFile.reset();
        }
        open = false;
        handingOver = false;
    }
};

Printer::Printer() : d(std::make_unique<Impl>()) {}

Printer::~Printer()
{
    d->close();
}

void Printer::setLandscape()
{
    if (d->printer.pageLayout().orientation() == QPageLayout::Landscape)
        return;
    // The page of an open document cannot turn; the next beginDoc reports the open document.
    if (d->painter && d->painter->isActive())
        return;
    d->printer.setPageOrientation(QPageLayout::Landscape);
    if (d->printer.pageLayout().orientation() != QPageLayout::Landscape)
        throw Failure(kUnsupported);
}

int Printer::pageWidth()
{
    d->ensurePrinter();
    return d->printer.width();
}

int Printer::pageHeight()
{
    d->ensurePrinter();
    return d->printer.height();
}

void Printer::beginDoc(const QString &title)
{
    if (d->open)
        throw Failure(kBusy);
    if (!d->printer.outputFileName().isEmpty())
        throw std::logic_error("Printer::beginDoc with a file chosen: files are written as PDF sheets");
    d->ensurePrinter();

    // Qt writes the document to a file of ours, which is then handed to the spooler here,
    // where its answer can be checked. The name has no ".pdf" so the printer stays the CUPS
    // printer with its page layout.
    d->spoolFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/pelimo-print-XXXXXX"));
    if (!d->spoolFile->open()) {
        const QString cause = d->spoolFile->errorString();
        d->spoolFile.reset();
        throw Failure(kCannotStart + QStringLiteral("。%1: %2").arg(QDir::toNativeSeparators(QDir::tempPath()), cause));
    }
    d->spoolFile->close();
    d->printer.setOutputFileName(d->spoolFile->fileName());
    d->printer.setDocName(title);
    d->open = true;
    d->painter = std::make_unique<QPainter>();
    if (!d->painter->begin(&d->printer)) {
        d->close();
        throw Failure(kCannotStart);
    }
    d->canvas = std::make_unique<PainterCanvas>(*d->painter);
}

bool Printer::printing() const
{
    return d->open;
}

Canvas &Printer::canvas()
{
    if (!d->canvas)
        throw std::logic_error("Printer::canvas() outside a document");
    return *d->canvas;
}

std::optional<Printer::FileChoice> Printer::fileChosen() const
{
    const QPrinter &printer = d->printer;
    if (d->open || printer.outputFileName().isEmpty())
        return std::nullopt;
    // A sheet file is on one of the standard sizes; a size of the printer's own is not one.
    const QPageSize::PageSizeId page = printer.pageLayout().pageSize().id();
    return FileChoice{printer.outputFileName(), std::max(1, printer.copyCount()),
                      page == QPageSize::Custom ? QPageSize::A4 : page};
}

void Printer::endDoc()
{
    if (!d->open || !d->painter)
        return;
    const auto closer = qScopeGuard([this] { d->close(); });

    d->canvas.reset();
    const bool written = d->painter->end();
    const QPrinter::PrinterState state = d->printer.printerState();
    d->painter.reset();
    if (!written || state == QPrinter::Error || state == QPrinter::Aborted)
        throw Failure(kNotWritten);

    // A document cut short by a full disk would print as a blank or broken page.
    if (const QString problem = documentProblem(d->spoolFile->fileName()); !problem.isEmpty())
        throw Failure(kNotWritten + QStringLiteral("。%1: %2").arg(QDir::toNativeSeparators(d->spoolFile->fileName()), problem));
    // Qt's printer name carries the instance after a "/"; the spooler wants the queue.
    const QByteArray queue = d->printer.printerName().section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray file = QFile::encodeName(d->spoolFile->fileName());
    const QByteArray title = d->printer.docName().toUtf8();
    auto options = jobOptions(d->printer);
    d->printer.setOutputFileName(QString());

    // The spooler may take its time; the application's events go on meanwhile (the windows
    // keep painting), and a print started from one of them finds this document still open.
    d->handingOver = true;
    QEventLoop loop;
    QFutureWatcher<HandOverResult> watcher;
    QObject::connect(&watcher, &QFutureWatcher<HandOverResult>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(&d->handOverThreads, handOver, queue, file, title, std::move(options)));
    loop.exec();
    // The loop also ends when the application quits; the job is waited for all the same.
    const HandOverResult result = watcher.future().result();

    if (result.jobId <= 0) {
        switch (result.status) {
        case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
        case IPP_STATUS_ERROR_CONFLICTING:
        case IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED:
            throw Failure(kUnsupported);
        default:
            throw Failure(kNotHandedOver.arg(result.error));
        }
    }
    d->lastJobId = result.jobId;
}

void Printer::abort()
{
    // A document already on its way to the spooler cannot be called back.
    if (!d->open || d->handingOver)
        return;
    // An aborted print leaves no half-written file behind: close removes what was written.
    d->close();
}

void Printer::setup(const std::function<void(QPrinter &)> &change)
{
    if (d->open)
        throw Failure(kBusy);
    change(d->printer);
}

int Printer::lastJobId() const
{
    return d->lastJobId;
}

} // namespace pelimo
