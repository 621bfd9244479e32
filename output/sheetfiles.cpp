#include "output/sheetfiles.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/paintercanvas.h"
#include "core/printnumber.h"
#include "sheet/sheetlayout.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <functional>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pelimo {

namespace {

// Like the hardware margins of an ordinary office printer.
constexpr qreal kPrinterMarginMm = 6.35;
constexpr int kPdfResolution = 300;

// Walks the pages of a batch: for each sheet, the order of its questions and its number; with
// SheetsAndKeys, the key follows its sheet with the very same order and number.
void forEachSheet(const SheetBatch &batch, RandomGenerator &random,
                  const std::function<void(int index, const SheetContent &)> &draw)
{
    QList<QByteArray> questionList = batch.fileOrderList;
    const int count = batch.pick > 0 ? batch.pick
                                     : static_cast<int>(std::min<qsizetype>(questionList.size(), kMaxQuestions));
    const SheetKind sheetKind = batch.reading ? SheetKind::Reading : SheetKind::Test;
    const SheetKind keyKind = batch.reading ? SheetKind::ReadingKey : SheetKind::Key;
    int page = 0;
    for (int i = 0; i < batch.sheets; ++i) {
        if (batch.pick > 0)
            pickQuestions(questionList, batch.fileOrderList, count, random);
        else if (batch.shuffle)
            shuffleQuestions(questionList, batch.fileOrderList, count, random);
        SheetContent content{questionList, count, printNumberAfter(batch.firstNumber, i), batch.questionMessage,
                             batch.messageFontName, batch.questionFontName};
        content.furigana = batch.furigana.isEmpty() ? nullptr : &batch.furigana;
        if (batch.pages != SheetPages::Keys) {
            content.kind = sheetKind;
            draw(page++, content);
        }
        if (batch.pages != SheetPages::Sheets) {
            content.kind = keyKind;
            draw(page++, content);
        }
    }
}

// The temporary file is the name with ".XXXXXX" after it, in the same folder.
constexpr int kTemporarySuffix = 7;

const char *kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// One sheet file, written whole or not at all.
void writeSheetFile(const QString &path, const std::function<void(QIODevice &)> &fill)
{
    checkSheetTarget(path);
    try {
        files::writeAtomically(path, fill);
    } catch (const files::WriteError &e) {
        if (e.stage == files::WriteError::Write)
            throw Failure(QStringLiteral("cannot write \"%1\": the disk is full or the file is too large").arg(path));
        throw Failure(QStringLiteral("cannot write \"%1\": %2").arg(path, e.cause));
    }
}

} // namespace

QString numberedPath(const QString &path, int number, int sheets)
{
    if (sheets == 1)
        return path;
    const QFileInfo info(path);
    const QString dir = info.path() == u"." && !path.startsWith(u"./") ? QString() : info.path() + u'/';
    const QString tag = number < 0 ? u"-No"_qs : u"-"_qs;
    return dir + info.completeBaseName() + tag + QString::number(number) + u'.' + info.suffix();
}

qsizetype questionsNeeded(const SheetBatch &batch)
{
    return batch.pick > 0 ? -1 : kMaxQuestions;
}

QStringList sheetPaths(const QString &path, const SheetBatch &batch)
{
    if (batch.sheets == 1 || QFileInfo(path).suffix().toLower() == u"pdf")
        return {path};
    QStringList paths;
    paths.reserve(batch.sheets);
    for (int i = 0; i < batch.sheets; ++i)
        paths << numberedPath(path, printNumberAfter(batch.firstNumber, i), batch.sheets);
    return paths;
}

void checkSheetTarget(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // stat follows links: a link to a FIFO is refused like the FIFO.
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw Failure(QStringLiteral("cannot write \"%1\": it is %2, not a regular file; Pelimo writes only regular files")
                          .arg(path, QLatin1String(kindOf(st.st_mode))));
    const QFileInfo info(path);
    const qsizetype nameBytes = QFile::encodeName(info.fileName()).size();
    long nameMax = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    if (nameBytes + kTemporarySuffix > nameMax)
        throw Failure(QStringLiteral("cannot write \"%1\": its name is %2 bytes long, and at most %3 are possible here "
                                     "(the file is first written beside it under a name %4 bytes longer)")
                          .arg(path).arg(nameBytes).arg(nameMax - kTemporarySuffix).arg(kTemporarySuffix));
}

void writeWholeFile(const QString &path, QByteArrayView bytes)
{
    writeSheetFile(path, [&](QIODevice &file) {
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            throw files::WriteError{files::WriteError::Write, file.errorString()};
    });
}

void writeSheetsPdf(const QString &path, const SheetBatch &batch, QPageSize::PageSizeId page,
                    RandomGenerator &random)
{
    writeSheetFile(path, [&](QIODevice &file) {
        QPdfWriter writer(&file);
        writer.setTitle(u"Pelimo"_qs);
        writer.setCreator(u"Pelimo"_qs);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(page), QPageLayout::Landscape,
                                         QMarginsF(kPrinterMarginMm, kPrinterMarginMm, kPrinterMarginMm, kPrinterMarginMm),
                                         QPageLayout::Millimeter));
        const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure(QStringLiteral("cannot write \"%1\": the PDF could not be started").arg(path));
        PainterCanvas canvas(painter);
        forEachSheet(batch, random, [&](int index, const SheetContent &content) {
            if (index > 0) {
                writer.newPage();
                canvas.startPage();
            }
            PaintStuff(canvas, area.width(), area.height(), content, batch.crossLines);
        });
        painter.end();
    });
}

// A batch of files that fails part way says which of its files were already written.
[[noreturn]] static void failAfter(const Failure &failure, const QStringList &written)
{
    if (written.isEmpty())
        throw failure;
    const QString list = written.size() == 1 ? written.first()
        : QStringLiteral("%1 … %2 (%3 files)").arg(written.first(), written.last()).arg(written.size());
    throw Failure(QStringLiteral("%1; written before it and left in place: %2").arg(failure.message(), list));
}

// Sheet and key would go to the same numbered file.
static void refuseKeysBeside(const SheetBatch &batch, const char *format)
{
    if (batch.pages == SheetPages::SheetsAndKeys)
        throw Failure(QStringLiteral("sheets and their keys together go into one PDF, not into %1 files")
                          .arg(QLatin1String(format)));
}

QStringList writeSheetsPng(const QString &path, const SheetBatch &batch, double scale, RandomGenerator &random)
{
    refuseKeysBeside(batch, "PNG");
    QStringList written;
    const int width = std::max(1, qRound(kSheetWidth * scale));
    const int height = std::max(1, qRound(kSheetHeight * scale));
    try {
        forEachSheet(batch, random, [&](int, const SheetContent &content) {
            QImage image(width, height, QImage::Format_RGB32);
            if (image.isNull())
                throw Failure(QStringLiteral("an image of %1 × %2 pixels is too large").arg(width).arg(height));
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                PainterCanvas canvas(painter);
                PaintStuff(canvas, width, height, content, batch.crossLines);
            }
            const QString name = numberedPath(path, content.printNumber, batch.sheets);
            writeSheetFile(name, [&](QIODevice &file) {
                if (!image.save(&file, "PNG"))
                    throw Failure(QStringLiteral("cannot write \"%1\": the image could not be encoded").arg(name));
            });
            written << name;
        });
    } catch (const Failure &e) {
        failAfter(e, written);
    }
    return written;
}

QStringList writeSheetsSvg(const QString &path, const SheetBatch &batch, RandomGenerator &random)
{
    refuseKeysBeside(batch, "SVG");
    QStringList written;
    try {
        forEachSheet(batch, random, [&](int, const SheetContent &content) {
            const QString name = numberedPath(path, content.printNumber, batch.sheets);
            writeSheetFile(name, [&](QIODevice &file) {
                QSvgGenerator generator;
                generator.setOutputDevice(&file);
                generator.setSize(QSize(kSheetWidth, kSheetHeight));
                generator.setViewBox(QRect(0, 0, kSheetWidth, kSheetHeight));
                generator.setTitle(u"Pelimo"_qs);
                QPainter painter(&generator);
                PainterCanvas canvas(painter);
                PaintStuff(canvas, 0, 0, content, batch.crossLines);
            });
            written << name;
        });
    } catch (const Failure &e) {
        failAfter(e, written);
    }
    return written;
}

} // namespace pelimo
