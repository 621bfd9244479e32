#include "output/sheetfiles.h"

#include "core/failure.h"
#include "core/paintercanvas.h"
#include "sheet/sheetlayout.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <functional>

namespace pelimo {

namespace {

// Like the hardware margins of an ordinary office printer.
constexpr qreal kPrinterMarginMm = 6.35;
constexpr int kPdfResolution = 300;

// Walks the sheets of a batch: for each, the order of the questions and its number.
void forEachSheet(const SheetBatch &batch, RandomGenerator &random,
                  const std::function<void(int index, const SheetContent &)> &draw)
{
    QList<QByteArray> questionList = batch.fileOrderList;
    const int count = static_cast<int>(std::min<qsizetype>(questionList.size(), kMaxQuestions));
    for (int i = 0; i < batch.sheets; ++i) {
        if (batch.shuffle)
            shuffleQuestions(questionList, batch.fileOrderList, count, random);
        // Sheet numbers wrap at 32 bits, as the print number does.
        const int number = static_cast<int>(static_cast<quint32>(batch.firstNumber) + static_cast<quint32>(i));
        const SheetContent content{questionList, count, number, batch.questionMessage,
                                   batch.messageFontName, batch.questionFontName};
        draw(i, content);
    }
}

QSaveFile &openForWriting(QSaveFile &file)
{
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
    return file;
}

void commit(QSaveFile &file)
{
    // A full disk or a size limit can cut a write short without an error being set: what
    // reached the disk must be all that was written, or the old file stays.
    if (!file.flush() || file.size() != file.pos()) {
        file.cancelWriting();
        throw Failure(QStringLiteral("cannot write \"%1\": the disk is full or the file is too large").arg(file.fileName()));
    }
    if (!file.commit())
        throw Failure(QStringLiteral("cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
}

} // namespace

QString numberedPath(const QString &path, int number, int sheets)
{
    if (sheets == 1)
        return path;
    const QFileInfo info(path);
    const QString dir = info.path() == u"." && !path.startsWith(u"./") ? QString() : info.path() + u'/';
    return dir + info.completeBaseName() + u'-' + QString::number(number) + u'.' + info.suffix();
}

void writeSheetsPdf(const QString &path, const SheetBatch &batch, QPageSize::PageSizeId page,
                    RandomGenerator &random)
{
    QSaveFile file(path);
    openForWriting(file);
    {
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
    }
    commit(file);
}

QStringList writeSheetsPng(const QString &path, const SheetBatch &batch, double scale, RandomGenerator &random)
{
    QStringList written;
    const int width = std::max(1, qRound(kSheetWidth * scale));
    const int height = std::max(1, qRound(kSheetHeight * scale));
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
        QSaveFile file(numberedPath(path, content.printNumber, batch.sheets));
        openForWriting(file);
        if (!image.save(&file, "PNG"))
            throw Failure(QStringLiteral("cannot write \"%1\": the image could not be encoded").arg(file.fileName()));
        commit(file);
        written << file.fileName();
    });
    return written;
}

QStringList writeSheetsSvg(const QString &path, const SheetBatch &batch, RandomGenerator &random)
{
    QStringList written;
    forEachSheet(batch, random, [&](int, const SheetContent &content) {
        QSaveFile file(numberedPath(path, content.printNumber, batch.sheets));
        openForWriting(file);
        {
            QSvgGenerator generator;
            generator.setOutputDevice(&file);
            generator.setSize(QSize(kSheetWidth, kSheetHeight));
            generator.setViewBox(QRect(0, 0, kSheetWidth, kSheetHeight));
            generator.setTitle(u"Pelimo"_qs);
            QPainter painter(&generator);
            PainterCanvas canvas(painter);
            PaintStuff(canvas, 0, 0, content, batch.crossLines);
        }
        commit(file);
        written << file.fileName();
    });
    return written;
}

} // namespace pelimo
