// The QPainter canvas on images: the pixel semantics the sheet relies on.
#include "core/fontmap.h"
#include "core/paintercanvas.h"
#include "core/sjis.h"
#include "sheet/sheetlayout.h"
#include "tests/support/linediff.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTest>
#include <QTextLayout>

using namespace pelimo;
using pelimo::test::sj;

namespace {

const QRgb kFace = qRgb(212, 208, 200);  // what the device showed before: must stay outside the sheet

bool isWhite(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }
bool isBlack(QRgb c) { return qGray(c) < 64; }

// The sheet painted for width × height on an image one pixel larger each way.
QImage sheetImage(int width, int height, int count, const QByteArray &question = QByteArray())
{
    QImage image(width + 1, height + 1, QImage::Format_RGB32);
    image.fill(kFace);
    QList<QByteArray> questions(count, question);
    const QByteArray message, face = sj("ＭＳ 明朝");
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    PaintStuff(canvas, width, height, sheetJob(SheetContent{questions, count, 1, message, face, face}, true));
    return image;
}

// The smallest rectangle holding every dark pixel.
QRect inkBounds(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The family Qt really draws this text with in the canvas's current font.
QString drawingFamily(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty() || runs.first().glyphIndexes().value(0) == 0)
        return QString();
    return runs.first().rawFont().familyName();
}

} // namespace

class TstPainterCanvas : public QObject {
    Q_OBJECT

private slots:
    void backgroundEndsAtTheSheetEdge_data();
    void backgroundEndsAtTheSheetEdge();
    void frameOutlineIsTwoPixelsAtEveryScale_data();
    void frameOutlineIsTwoPixelsAtEveryScale();
    void textCell_data();
    void textCell();
    void linesAndPens();
    void faceSubstitution_data();
    void faceSubstitution();
    void textColor();
    void turnedText_data();
    void turnedText();
    void fontsKeptAreBounded();
};

void TstPainterCanvas::backgroundEndsAtTheSheetEdge_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("scale 1") << 1;
    QTest::newRow("scale 2") << 2;
}

void TstPainterCanvas::backgroundEndsAtTheSheetEdge()
{
    QFETCH(int, scale);
    // The pixels beyond the sheet must keep the colour they had.
    const QImage image = sheetImage(441 * scale, 321 * scale, 0);
    const int right = 440 * scale, bottom = 320 * scale;  // Scaled(440), Scaled(320)
    QVERIFY(isWhite(image.pixel(0, 0)));
    QVERIFY(isWhite(image.pixel(right - 1, bottom - 1)));
    QCOMPARE(image.pixel(right, 10), kFace);
    QCOMPARE(image.pixel(10, bottom), kFace);
    QCOMPARE(image.pixel(right, bottom), kFace);
}

void TstPainterCanvas::frameOutlineIsTwoPixelsAtEveryScale_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("scale 1") << 1;
    QTest::newRow("scale 2") << 2;
    QTest::newRow("scale 3") << 3;
}

void TstPainterCanvas::frameOutlineIsTwoPixelsAtEveryScale()
{
    QFETCH(int, scale);
    const QImage image = sheetImage(441 * scale, 321 * scale, 10);
    // The upper frame of ten questions: (410, 90) - (440, 270) in sheet units.
    const int left = 410 * scale, right = 440 * scale, y = 180 * scale;
    QVERIFY(isWhite(image.pixel(left - 1, y)));
    QVERIFY(isBlack(image.pixel(left, y)));
    QVERIFY(isBlack(image.pixel(left + 1, y)));
    QVERIFY(isWhite(image.pixel(left + 2, y)));
    QVERIFY(isWhite(image.pixel(right - 3, y)));
    QVERIFY(isBlack(image.pixel(right - 2, y)));
    QVERIFY(isBlack(image.pixel(right - 1, y)));
    const int top = 90 * scale, x = 425 * scale;
    QVERIFY(isWhite(image.pixel(x, top - 1)));
    QVERIFY(isBlack(image.pixel(x, top + 1)));
    QVERIFY(isWhite(image.pixel(x, top + 2)));

    // A writing box: the first question's box, 2 pixels wide as well.
    const QImage boxed = sheetImage(441 * scale, 321 * scale, 1, sj("「」"));
    // ① takes the first cell (14 units), the box starts below it: centre 350 + 7, side 28.
    const int boxLeft = (350 + 7 - 14) * scale, boxY = (28 + 14 + 7) * scale;
    QVERIFY(isWhite(boxed.pixel(boxLeft - 1, boxY)));
    QVERIFY(isBlack(boxed.pixel(boxLeft, boxY)));
    QVERIFY(isBlack(boxed.pixel(boxLeft + 1, boxY)));
    QVERIFY(isWhite(boxed.pixel(boxLeft + 2, boxY)));
}

void TstPainterCanvas::textCell_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("squareCell");
    // The IPA faces are one em high, like the faces the sheet was designed for; Noto's
    // line box is larger than its em, so its characters are smaller than the cell.
    QTest::newRow("mincho 14") << sj("ＭＳ 明朝") << 14 << true;
    QTest::newRow("mincho 31") << sj("ＭＳ 明朝") << 31 << true;
    QTest::newRow("gothic 6") << sj("ＭＳ ゴシック") << 6 << true;
    QTest::newRow("system 61") << QByteArray("System") << 61 << true;
    QTest::newRow("noto 40") << QByteArray("Noto Sans CJK JP") << 40 << false;
}

void TstPainterCanvas::textCell()
{
    QFETCH(QByteArray, face);
    QFETCH(int, height);
    QFETCH(bool, squareCell);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    canvas.setFontName(face);
    canvas.setFontHeight(height);
    for (const char *ch : {"漢", "あ", "ゃ", "｜", "A", "g"})
        QCOMPARE(canvas.textHeight(sj(ch)), height);
    // A full-width character is about as wide as its cell is high.
    if (squareCell)
        QVERIFY(qAbs(canvas.textWidth(sj("１")) - height) <= height / 8 + 1);

    // The ink of a kanji lies inside its cell, whose top-left corner is the given point.
    canvas.textOut(50, 60, sj("漢"));
    painter.end();
    const QRect ink = inkBounds(image);
    QVERIFY2(!ink.isEmpty(), "nothing drawn");
    const QRect cell(50, 60, canvas.textWidth(sj("漢")), height);
    QVERIFY2(cell.adjusted(-1, -1, 1, 1).contains(ink),
             qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside the cell").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    QVERIFY(ink.height() > height / 2);
}

void TstPainterCanvas::linesAndPens()
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    canvas.setPenColor(qRgb(0, 0, 0));
    // A side line: 3 pixels wide, the end point not drawn.
    canvas.setPenWidth(3);
    canvas.moveTo(10, 5);
    canvas.lineTo(10, 25);
    // A dotted guide line, 1 pixel wide.
    canvas.setPenWidth(1);
    canvas.setPenStyle(PenStyle::Dot);
    canvas.moveTo(30, 5);
    canvas.lineTo(30, 45);
    canvas.setPenStyle(PenStyle::Solid);
    canvas.moveTo(40, 5);
    canvas.lineTo(40, 45);
    // A clear brush draws no background.
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.rectangle(45, 45, 55, 55);
    painter.end();

    QVERIFY(isWhite(image.pixel(8, 15)));
    QVERIFY(isBlack(image.pixel(9, 15)) && isBlack(image.pixel(10, 15)) && isBlack(image.pixel(11, 15)));
    QVERIFY(isWhite(image.pixel(12, 15)));
    QVERIFY(isBlack(image.pixel(10, 24)));
    QVERIFY(isWhite(image.pixel(10, 25)));

    int dotted = 0, solid = 0;
    for (int y = 5; y < 45; ++y) {
        dotted += isBlack(image.pixel(30, y));
        solid += isBlack(image.pixel(40, y));
        QVERIFY(isWhite(image.pixel(31, y)));
    }
    QCOMPARE(solid, 40);
    QVERIFY(isWhite(image.pixel(40, 45)) && isWhite(image.pixel(30, 45)));
    QVERIFY2(dotted > 5 && dotted < 30, qPrintable(QString::number(dotted)));
    QVERIFY(isBlack(image.pixel(45, 50)) && isWhite(image.pixel(50, 50)) && isBlack(image.pixel(54, 50)));
}

void TstPainterCanvas::faceSubstitution_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QStringList>("acceptable");
    // Under their English names, or their Japanese ones in a Japanese locale.
    const QStringList mincho{u"IPAMincho"_qs, u"IPA明朝"_qs, u"IPAexMincho"_qs, u"IPAex明朝"_qs, u"Noto Serif CJK JP"_qs};
    const QStringList gothic{u"IPAGothic"_qs, u"IPAゴシック"_qs, u"IPAexGothic"_qs, u"IPAexゴシック"_qs, u"Noto Sans CJK JP"_qs};
    QTest::newRow("ＭＳ 明朝") << sj("ＭＳ 明朝") << mincho;
    QTest::newRow("ＭＳ ゴシック") << sj("ＭＳ ゴシック") << gothic;
    QTest::newRow("System") << QByteArray("System") << gothic;
    QTest::newRow("unknown face") << QByteArray("No Such Face") << gothic;
    // An installed Latin face draws the kanji from a Japanese face, not its own fallback.
    QTest::newRow("Latin face") << QByteArray("DejaVu Sans") << gothic;
    QTest::newRow("Noto Serif CJK JP") << QByteArray("Noto Serif CJK JP") << QStringList{u"Noto Serif CJK JP"_qs};
    // The textbook faces of Windows schools: Klee One where it is installed, else as any other.
    const QStringList textbook = installedTextbookFamily().isEmpty() ? gothic : QStringList{u"Klee One"_qs, u"クレー One"_qs};
    for (const char *face : {"UD デジタル 教科書体 N-R", "UD デジタル 教科書体 NK-B", "HG教科書体", "教科書体", "UD Digi Kyokasho NP-R"})
        QTest::newRow(face) << sjis::encode(QString::fromUtf8(face)) << textbook;
}

void TstPainterCanvas::faceSubstitution()
{
    QFETCH(QByteArray, face);
    QFETCH(QStringList, acceptable);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    canvas.setFontName(face);
    canvas.setFontHeight(20);
    // The painter holds the font the canvas drew its last text with.
    canvas.textOut(0, 0, sjis::encode(u"漢字"));
    const QString family = drawingFamily(painter.font(), u"漢字"_qs);
    QVERIFY2(acceptable.contains(family), qPrintable(u"drawn in "_qs + family));
}

void TstPainterCanvas::textColor()
{
    // The colour the most ink of a character has, in a cell of 40 at x.
    auto inkOf = [](const QImage &image, int x) {
        QHash<QRgb, int> counts;
        for (int y = 0; y < 40; ++y)
            for (int i = x; i < x + 40; ++i)
                if (!isWhite(image.pixel(i, y)))
                    ++counts[image.pixel(i, y) & 0xFFFFFF];
        QRgb most = 0xFFFFFF;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        return most;
    };
    QImage image(240, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter, qRgb(0, 0, 255));
    canvas.setFontName(sj("ＭＳ 明朝"));
    canvas.setFontHeight(36);
    canvas.textOut(0, 0, sj("山"));  // the colour the canvas was made with
    canvas.setTextColor(qRgb(200, 0, 0));
    canvas.textOut(40, 0, sj("山"));
    // A shape between takes the pen, not the text colour.
    canvas.setPenColor(qRgb(0, 160, 0));
    canvas.moveTo(80, 39);
    canvas.lineTo(120, 39);
    canvas.textOut(120, 0, sj("山"));
    canvas.setTextColor(qRgb(0, 0, 0));
    canvas.textOut(160, 0, sj("山"));
    canvas.startPage();
    canvas.setFontName(sj("ＭＳ 明朝"));
    canvas.setFontHeight(36);
    canvas.textOut(200, 0, sj("山"));
    painter.end();

    QCOMPARE(inkOf(image, 0), qRgb(0, 0, 255) & 0xFFFFFF);
    QCOMPARE(inkOf(image, 40), qRgb(200, 0, 0) & 0xFFFFFF);
    QCOMPARE(image.pixel(100, 39) & 0xFFFFFF, qRgb(0, 160, 0) & 0xFFFFFF);
    QCOMPARE(inkOf(image, 120), qRgb(200, 0, 0) & 0xFFFFFF);
    QCOMPARE(inkOf(image, 160), 0u);
    // A new page starts again in the canvas's own colour.
    QCOMPARE(inkOf(image, 200), qRgb(0, 0, 255) & 0xFFFFFF);
}

void TstPainterCanvas::turnedText_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<bool>("svg");
    for (const char *face : {"ＭＳ 明朝", "ＭＳ ゴシック", "Noto Serif CJK JP", "Noto Sans CJK JP"}) {
        QTest::newRow(qPrintable(QString::fromUtf8(face) + u" image"_qs)) << sj(face) << false;
        QTest::newRow(qPrintable(QString::fromUtf8(face) + u" svg"_qs)) << sj(face) << true;
    }
}

void TstPainterCanvas::turnedText()
{
    QFETCH(QByteArray, face);
    QFETCH(bool, svg);
    if (!QFontDatabase::hasFamily(familiesForFace(sjis::toUnicode(face)).value(0)))
        QSKIP("face not installed");
    const int height = 40;
    const QPoint at(50, 60);

    // One character drawn upright or turned at `at`, alone on a white image; an SVG drawing
    // is read back by Qt's renderer.
    auto drawn = [&](const char *ch, bool turned, QRect *cell) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QBuffer buffer;
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(200, 200));
        generator.setViewBox(QRect(0, 0, 200, 200));
        QPainter painter;
        if (svg)
            painter.begin(&generator);
        else
            painter.begin(&image);
        PainterCanvas canvas(painter);
        canvas.setFontName(face);
        canvas.setFontHeight(height);
        if (turned)
            canvas.textOutTurned(at.x(), at.y(), sj(ch));
        else
            canvas.textOut(at.x(), at.y(), sj(ch));
        *cell = QRect(at, QSize(canvas.textWidth(sj(ch)), canvas.textHeight(sj(ch))));
        // The painter is as before: the next character is drawn upright in its own cell.
        canvas.textOut(at.x(), 140, sj("一"));
        painter.end();
        if (svg) {
            QPainter back(&image);
            QSvgRenderer(buffer.data()).render(&back);
        }
        return image;
    };
    auto describe = [](const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };

    QRect cell;
    const QImage upright = drawn("―", false, &cell);
    const QRect flat = inkBounds(upright.copy(0, 0, 200, 120));
    QVERIFY2(flat.width() > 3 * flat.height(), qPrintable(describe(flat)));

    for (const char *ch : {"―", "『", "』", "…"}) {
        const QImage image = drawn(ch, true, &cell);
        const QRect ink = inkBounds(image.copy(0, 0, 200, 120));
        const QString what = QString::fromUtf8(ch) + u" ink "_qs + describe(ink) + u" cell "_qs + describe(cell);
        QVERIFY2(!ink.isEmpty() && cell.adjusted(-1, -1, 1, 1).contains(ink), qPrintable(what));
        // Standing on the column's axis: the turned em square's middle on the cell's middle.
        const QPointF middle = QRectF(cell).center(), inkMiddle = QRectF(ink).center();
        const qreal slack = cell.width() / 8.0 + 1;
        QVERIFY2(qAbs(inkMiddle.x() - middle.x()) <= slack, qPrintable(what));
        if (qstrcmp(ch, "―") == 0)
            QVERIFY2(ink.height() > 3 * ink.width() && ink.height() > cell.width() / 2, qPrintable(what));
        if (qstrcmp(ch, "…") == 0)
            QVERIFY2(ink.height() > 2 * ink.width() && qAbs(inkMiddle.y() - middle.y()) <= slack, qPrintable(what));
        // An opening bracket turned stands in the lower half of its cell, toward the text it
        // opens; a closing one in the upper half.
        if (qstrcmp(ch, "『") == 0)
            QVERIFY2(inkMiddle.y() > middle.y() + 2, qPrintable(what));
        if (qstrcmp(ch, "』") == 0)
            QVERIFY2(inkMiddle.y() < middle.y() - 2, qPrintable(what));
        const QRect next = inkBounds(image.copy(0, 120, 200, 80)).translated(0, 120);
        QVERIFY2(QRect(at.x(), 140, cell.width(), height).adjusted(-1, -1, 1, 1).contains(next), qPrintable(describe(next)));
        QVERIFY(next.width() > 2 * next.height());
    }
}

// Faces and heights without end (a fuzzer's, or a long session's) keep at most kMaxFonts
// fonts; a canvas drawing meanwhile keeps its own, and a font built again draws the same.
void TstPainterCanvas::fontsKeptAreBounded()
{
    auto draw = [](PainterCanvas &canvas, QImage &image, int x) {
        canvas.textOut(x, 0, sj("山"));
        return image.copy(x, 0, 40, 40);
    };
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas holding(painter);
    holding.setFontName(sj("ＭＳ 明朝"));
    holding.setFontHeight(36);
    const QImage before = draw(holding, image, 0);
    {
        PainterCanvas many(painter);
        for (const char *face : {"ＭＳ 明朝", "ＭＳ ゴシック", "no such face"}) {
            many.setFontName(sj(face));
            for (int height = 1; height <= 200; ++height) {
                many.setFontHeight(height);
                many.textWidth(sj("山"));
                QVERIFY2(PainterCanvas::fontsKept() <= PainterCanvas::kMaxFonts, qPrintable(QString::number(PainterCanvas::fontsKept())));
            }
            many.setFontHeight(7);
            for (int n = 0; n < 3000; ++n)
                many.textWidth("No." + QByteArray::number(n));
        }
    }
    QCOMPARE(draw(holding, image, 40), before);
    PainterCanvas again(painter);
    again.setFontName(sj("ＭＳ 明朝"));
    again.setFontHeight(36);
    QCOMPARE(draw(again, image, 80), before);
}

QTEST_MAIN(TstPainterCanvas)
#include "tst_paintercanvas.moc"
