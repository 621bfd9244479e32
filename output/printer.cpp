#include "output/printer.h"

#include "core/failure.h"
#include "core/paintercanvas.h"
#include "output/pdfinfo.h"
#include "output/sheetnames.h"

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
const QString kFileExists = QStringLiteral("ファイル %1 は既にあります。上書きしないため印刷しませんでした");
const QString kFileNotWritten = QStringLiteral("ファイル %1 に書き込めませんでした。%2");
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

// Gives the file "from" the name "to" only when nothing has that name, not even a dangling
// link; false with errno EEXIST when something has. Qt's rename checks first and renames
// after, which can replace a link or a file made meanwhile.
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename: a hard link is just as exclusive.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Neither (FAT memory sticks): as close as the file system allows.
    struct stat info;
    if (::lstat(target.constData(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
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
    // The document on its way to the spooler; none when it goes to a file of the user's.
    std::unique_ptr<QTemporaryFile> spoolFile;
    // The file chosen in the set-up dialog, given back to the printer when the document ends.
    QString userFile;
    // A print to a file is written beside its numbered name and takes that name only at the
    // end, and only when no file has it: a failed print leaves nothing, and nothing is replaced.
    std::unique_ptr<QTemporaryFile> fileTemp;
    QString targetFile;
    bool fileWritten = false;
    QString lastFile;
    // Keywords for the file being printed, and the creator the printer had before their stand-in.
    PdfKeywords keywords;
    QString creator;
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
        // A file chosen in the set-up dialog needs no printer.
        if (!printer.outputFileName().isEmpty())
            return;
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

    // Qt's PDF engine writes through a stream that keeps its first write error for good: once
    // a print to a file has failed (a full disk), every later one would fail the same. A print
    // that did not make its file leaves a fresh engine, the printer's settings carried over,
    // as choosing a printer in the set-up dialog does.
    void renewEngine()
    {
        const QPrinter::OutputFormat format = printer.outputFormat();
        const QString name = printer.printerName();
        printer.setOutputFormat(format == QPrinter::PdfFormat ? QPrinter::NativeFormat : QPrinter::PdfFormat);
        printer.setOutputFormat(format);
        if (format == QPrinter::NativeFormat)
            printer.setPrinterName(name);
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
        if (fileTemp) {
            printer.setOutputFileName(userFile);
            fileTemp.reset();
            if (!fileWritten)
                renewEngine();
        }
        if (!keywords.isEmpty()) {
            printer.setCreator(creator);
            keywords = PdfKeywords();
        }
        userFile.clear();
        targetFile.clear();
        fileWritten = false;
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

void Printer::beginDoc(const QString &title, std::optional<int> sheetNumber, const QString &nameTag,
                       const QByteArray &keywords)
{
    if (d->open)
        throw Failure(kBusy);
    d->ensurePrinter();

    d->userFile = d->printer.outputFileName();
    if (d->userFile.isEmpty()) {
        // Qt writes the document to a file of ours, which is then handed to the spooler here,
        // where its answer can be checked. The name has no ".pdf" so the printer stays the
        // CUPS printer with its page layout.
        d->spoolFile = std::make_unique<QTemporaryFile>(QDir::tempPath()
                                                        + QStringLiteral("/pelimo-print-XXXXXX"));
        if (!d->spoolFile->open()) {
            const QString cause = d->spoolFile->errorString();
            d->spoolFile.reset();
            throw Failure(kCannotStart + QStringLiteral("。%1: %2").arg(QDir::toNativeSeparators(QDir::tempPath()), cause));
        }
        d->spoolFile->close();
        d->printer.setOutputFileName(d->spoolFile->fileName());
    } else {
        d->targetFile = sheetNumber ? numberedFile(d->userFile, *sheetNumber, nameTag) : d->userFile;
        const QFileInfo target(d->targetFile);
        const QString shown = QDir::toNativeSeparators(d->targetFile);
        const auto refuse = [this](const QString &message) {
            d->close();
            throw Failure(message);
        };
        if (target.exists() || target.isSymLink())
            refuse(kFileExists.arg(shown));
        // Hidden, and with the same extension, so that the printer keeps its output format. The
        // name does not grow with the chosen one: any name the folder takes can be printed to.
        QString pattern = target.absolutePath() + QStringLiteral("/.pelimo-XXXXXX");
        if (!target.suffix().isEmpty() && !target.completeBaseName().isEmpty())
            pattern += u'.' + target.suffix();
        d->fileTemp = std::make_unique<QTemporaryFile>(pattern);
        if (!d->fileTemp->open())
            refuse(kFileNotWritten.arg(shown, d->fileTemp->errorString()));
        // A temporary file is the owner's only; the sheet gets what any new file of the user's
        // gets.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(d->fileTemp->handle(), 0666 & ~mask);
        d->fileTemp->close();
        d->printer.setOutputFileName(d->fileTemp->fileName());
        // Qt's engine writes PDF files itself: the keywords are added once it has.
        if (!keywords.isEmpty() && d->printer.outputFormat() == QPrinter::PdfFormat) {
            d->creator = d->printer.creator();
            d->keywords = PdfKeywords(d->creator, keywords);
            d->printer.setCreator(d->keywords.writerCreator());
        }
    }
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

int Printer::pagesPerSheet() const
{
    if (!d->open || d->spoolFile)
        return 1;
    return std::max(1, d->printer.copyCount());
}

void Printer::newPage()
{
    if (!d->open || !d->painter || !d->printer.newPage())
        throw Failure(kNotWritten);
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

    if (!d->spoolFile) {
        d->lastJobId = 0;
        const QString shown = QDir::toNativeSeparators(d->targetFile);
        const QString problem = documentProblem(d->fileTemp->fileName());
        if (!problem.isEmpty())
            throw Failure(kFileNotWritten.arg(shown, problem));
        if (const std::optional<QString> cause = addPdfKeywords(d->fileTemp->fileName(), d->keywords))
            throw Failure(kFileNotWritten.arg(shown, *cause));
        // The rename refuses a name taken meanwhile, as beginDoc refused it before the drawing.
        if (!renameNoReplace(d->fileTemp->fileName(), d->targetFile)) {
            const int error = errno;
            throw Failure(error == EEXIST ? kFileExists.arg(shown) : kFileNotWritten.arg(shown, qt_error_string(error)));
        }
        d->lastFile = d->targetFile;
        d->fileWritten = true;
        return;
    }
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
    d->lastFile.clear();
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

QString Printer::lastFile() const
{
    return d->lastFile;
}

} // namespace pelimo
