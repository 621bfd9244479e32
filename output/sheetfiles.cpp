#include "output/sheetfiles.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/paintercanvas.h"
#include "core/printnumber.h"
#include "core/questionfile.h"
#include "output/pdfdate.h"
#include "output/pdfinfo.h"
#include "sheet/sheetlayout.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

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

// The drawn questions of every sheet of a pool batch, `count` a sheet, all drawn before the
// first sheet is drawn (nothing else takes numbers from `random`): one walk of the text then
// keeps the lines drawn and no other, which a pool of millions of lines cannot afford.
class PoolDraws {
public:
    PoolDraws(const SheetBatch &batch, RandomGenerator &random)
    {
        const qsizetype poolSize = batch.poolSize >= 0 ? batch.poolSize : countQuestions(batch.poolText);
        m_count = static_cast<int>(std::clamp<qsizetype>(batch.pick, 0, std::min<qsizetype>(poolSize, kMaxQuestions)));
        m_drawn.resize(std::size_t(batch.sheets) * std::size_t(m_count));
        for (int i = 0; i < batch.sheets; ++i)
            drawQuestionNumbers(poolSize, m_count, random, m_drawn.data() + std::size_t(i) * m_count);
        m_numbers = m_drawn;
        std::sort(m_numbers.begin(), m_numbers.end());
        m_numbers.erase(std::unique(m_numbers.begin(), m_numbers.end()), m_numbers.end());
        m_lines.resize(m_numbers.size());
        std::size_t next = 0;
        qsizetype number = 0;
        forEachQuestion(batch.poolText, [&](qsizetype, QByteArrayView text) {
            if (next < m_numbers.size() && m_numbers[next] == number)
                m_lines[next++] = text.toByteArray();
            ++number;
        });
    }

    // Questions a sheet: the pick, or the whole pool where it holds fewer.
    int count() const { return m_count; }

    void sheet(int index, QList<QByteArray> &questionList) const
    {
        questionList.resize(m_count);
        for (int k = 0; k < m_count; ++k) {
            const int number = m_drawn[std::size_t(index) * m_count + k];
            questionList[k] = m_lines[std::lower_bound(m_numbers.begin(), m_numbers.end(), number) - m_numbers.begin()];
        }
    }

private:
    int m_count = 0;
    std::vector<int> m_drawn;    // sheet after sheet, in the order of the sheet
    std::vector<int> m_numbers;  // every number drawn, once, in file order
    std::vector<QByteArray> m_lines;
};

// Walks the pages of a batch: for each sheet, the order of its questions and its number; with
// SheetsAndKeys, the key follows its sheet with the very same order and number.
void forEachSheet(const SheetBatch &batch, RandomGenerator &random,
                  const std::function<void(int index, const SheetContent &)> &draw)
{
    QList<QByteArray> questionList = batch.fileOrderList;
    std::optional<PoolDraws> pool;
    if (batch.pick > 0)
        pool.emplace(batch, random);
    const int count = pool ? pool->count()
                           : static_cast<int>(std::min<qsizetype>(questionList.size(), kMaxQuestions));
    const SheetKind sheetKind = batch.reading ? SheetKind::Reading : SheetKind::Test;
    const SheetKind keyKind = batch.reading ? SheetKind::ReadingKey : SheetKind::Key;
    int page = 0;
    for (int i = 0; i < batch.sheets; ++i) {
        if (pool)
            pool->sheet(i, questionList);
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

[[noreturn]] void failWrite(const QString &path, const files::WriteError &e)
{
    if (e.stage == files::WriteError::Write)
        throw Failure(QStringLiteral("cannot write \"%1\": the disk is full or the file is too large").arg(path));
    throw Failure(QStringLiteral("cannot write \"%1\": %2").arg(path, e.cause));
}

// One sheet file, written whole or not at all.
void writeSheetFile(const QString &path, const std::function<void(QIODevice &)> &fill)
{
    files::checkWriteTarget(path);
    try {
        files::writeAtomically(path, fill);
    } catch (const files::WriteError &e) {
        failWrite(path, e);
    }
}

// A sheet file made whole in memory first. The SVG generator's text stream drops what a short
// write left over, and libpng gives up on one as an encoding error: written as one block, any
// shortfall is seen and said to be the disk's.
void writeSheetBytes(const QString &path, const std::function<void(QIODevice &)> &encode)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        encode(buffer);
    }
    writeSheetFile(path, [&](QIODevice &file) { files::writeAll(file, bytes); });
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
    return batch.pick > 0 ? 0 : kMaxQuestions;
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

void writeWholeFile(const QString &path, QByteArrayView bytes)
{
    writeSheetFile(path, [&](QIODevice &file) { files::writeAll(file, bytes); });
}

void writeSheetsPdf(const QString &path, const SheetBatch &batch, QPageSize::PageSizeId page,
                    RandomGenerator &random, const QByteArray &keywords)
{
    const std::optional<QDateTime> date = sourceDateEpoch();
    const PdfKeywords info(u"Pelimo"_qs, keywords);
    writeSheetFile(path, [&](QIODevice &file) {
        PdfInfoDevice dated(file, date, info);
        QPdfWriter writer(&dated);
        writer.setTitle(u"Pelimo"_qs);
        writer.setCreator(info.writerCreator());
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
        dated.finish();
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
            writeSheetBytes(name, [&](QIODevice &file) {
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
            writeSheetBytes(name, [&](QIODevice &file) {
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
