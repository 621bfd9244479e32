// Large print: the box sizes it gives on paper against today's layout, and every column inside
// its tier, from the drawing calls of the sheet recorded with real font sizes.
#include "core/paintercanvas.h"
#include "core/shuffle.h"
#include "output/pdfpage.h"
#include "sheet/largeprint.h"
#include "sheet/sheetbatch.h"
#include "sheet/sheetlayout.h"
#include "tests/support/linediff.h"
#include "tests/support/recordingcanvas.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using namespace pelimo;
using pelimo::test::sj;

namespace {

const QByteArray kQuestionFont = sj("ＭＳ 明朝");

// Short sentences of the first grades: at most eight characters a column with the number,
// a box counted as its answer.
const char *const kShort[] = {
    "「やま」にのぼる。", "「かわ」でおよぐ。", "「あか」いはな。",   "「そら」があおい。",
    "（がっこう）へいく。", "「き」のしたで。",   "「あめ」がふる。",   "「ほん」をよむ。",
    "「て」をあげる。",   "「いぬ」がなく。",   "「みみ」をすます。", "「くち」をあける。",
    "「め」をとじる。",   "「ひ」がのぼる。",   "「つき」がでた。",   "「はな」がさく。",
    "「おと」がする。",   "「むし」がいる。",   "「いし」をなげる。", "（せんせい）がいう。",
};

// Lines of a grade-5 file: up to fourteen characters and several boxes, long boxes too.
const char *const kLong[] = {
    "「にわ」の「き」の「は」が、おちる。",   "（しゅっぱつ）の「じかん」をきめる。",
    "「たび」の（じゅんび）をする。",         "＜だれ＞が（しゅくだい）をしたのか。",
    "（かんじ）の（れんしゅう）をする。",     "「ひつじ」が（ひゃっぴき）いる。",
    "（びょういん）へ「い」く。",             "「みずうみ」で「およ」ぐ。",
    "（ぶんしょう）を「か」く。",             "「さむ」い「あさ」に「はし」る。",
};

QList<QByteArray> questions(bool shortLines, int count)
{
    QList<QByteArray> list;
    for (int i = 0; i < count; ++i)
        list << (shortLines ? sj(kShort[i % std::size(kShort)]) : sj(kLong[i % std::size(kLong)]));
    return list;
}

SheetJob job(const QList<QByteArray> &lines, bool large, QPageSize::PageSizeId page = QPageSize::A4,
             bool reading = false)
{
    SheetBatch batch;
    batch.fileOrderList = lines;
    batch.questionMessage = sj("◆かん字を　書きましょう。");
    batch.messageFontName = sj("ＭＳ ゴシック");
    batch.questionFontName = kQuestionFont;
    batch.large = large;
    batch.page = page;
    batch.reading = reading;
    RandomGenerator random(1);
    return firstSheetJob(batch, random);
}

double millimetres(int pixels)
{
    return pixels * 25.4 / kPdfResolution;
}

// A drawing recorded with the sizes of the real question font.
struct Drawing {
    int cell = 0;                  // width of the first writing box, in pixels
    QList<int> columnTop;          // y of each circled number
    QList<int> columnX;            // x of each circled number
    QList<int> columnLeft;         // the left-most character each question writes
    QList<int> columnBottom;       // the lowest point each column reaches
    QList<int> columnRight;        // the right-most point each question draws
    int readingHeight = 0;         // the lowest character written at the right of a box
    int labelHeight = 0;           // the font of No.N
};

Drawing draw(const SheetJob &job, QSize size)
{
    MeasuringCanvas measuring;
    Canvas &fonts = measuring.canvas();
    fonts.setFontName(job.questionFontName);
    RecordingCanvas canvas([&](const QByteArray &ch, int height) {
        fonts.setFontHeight(height);
        return QSize(fonts.textWidth(ch), fonts.textHeight(ch));
    });
    PaintStuff(canvas, size.width(), size.height(), job);

    static const QRegularExpression text(u"^(?:text|turn) (-?\\d+),(-?\\d+) (\\S*); font .* (\\d+)"_qs);
    static const QRegularExpression rect(u"^rect (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+); pen #\\w+ w2"_qs);
    static const QRegularExpression line(u"^line -?\\d+,(-?\\d+) -?\\d+,(-?\\d+)"_qs);
    const QString numbers = u"①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳"_qs;
    static const QRegularExpression label(u"^text -?\\d+,-?\\d+ No\\.\\S*; font .* (\\d+)"_qs);
    Drawing d;
    auto reach = [&](int y) {
        if (!d.columnBottom.isEmpty())
            d.columnBottom.last() = std::max(d.columnBottom.last(), y);
    };
    auto right = [&](int x) {
        if (!d.columnRight.isEmpty())
            d.columnRight.last() = std::max(d.columnRight.last(), x);
    };
    int boxRight = INT_MAX;
    for (const QString &l : canvas.lines()) {
        if (const auto n = label.match(l); n.hasMatch()) {
            d.labelHeight = n.captured(1).toInt();
            continue;
        }
        if (const auto t = text.match(l); t.hasMatch()) {
            const int x = t.captured(1).toInt();
            const int y = t.captured(2).toInt();
            if (t.captured(3).size() == 1 && numbers.contains(t.captured(3))) {
                d.columnTop << y;
                d.columnX << x;
                d.columnLeft << x;
                d.columnBottom << y;
                d.columnRight << x;
                boxRight = INT_MAX;
            }
            if (!d.columnLeft.isEmpty())
                d.columnLeft.last() = std::min(d.columnLeft.last(), x);
            // The real height of the character, as the column advances by it.
            fonts.setFontHeight(t.captured(4).toInt());
            const QByteArray ch = sj(t.captured(3).toUtf8().constData()).left(2);
            reach(y + fonts.textHeight(ch));
            right(x + fonts.textWidth(ch));
            // A writing box's reading, at its right.
            if (!d.columnTop.isEmpty() && x >= boxRight) {
                const int h = fonts.textHeight(ch);
                d.readingHeight = d.readingHeight ? std::min(d.readingHeight, h) : h;
            }
        } else if (const auto r = rect.match(l); r.hasMatch() && !d.columnTop.isEmpty()) {
            if (!d.cell)
                d.cell = r.captured(3).toInt() - r.captured(1).toInt();
            reach(std::max(r.captured(2).toInt(), r.captured(4).toInt()));
            right(std::max(r.captured(1).toInt(), r.captured(3).toInt()));
            boxRight = std::max(r.captured(1).toInt(), r.captured(3).toInt()) - 1;
        } else if (const auto m = line.match(l); m.hasMatch()) {
            reach(std::max(m.captured(1).toInt(), m.captured(2).toInt()));
        }
    }
    return d;
}

// Every column inside the page, above the tier below its own and clear of the next column of
// its tier, its readings included.
void verifyInTiers(const Drawing &d, QSize page)
{
    for (int i = 0; i < d.columnTop.size(); ++i) {
        if (i + 1 < d.columnTop.size() && d.columnTop[i + 1] == d.columnTop[i])
            QVERIFY2(d.columnRight[i + 1] < d.columnLeft[i],
                     qPrintable(QStringLiteral("%1 meets %2").arg(i + 2).arg(i + 1)));
        QVERIFY2(d.columnBottom[i] <= page.height(), qPrintable(QString::number(i + 1)));
        for (const int top : d.columnTop) {
            if (top > d.columnTop[i])
                QVERIFY2(d.columnBottom[i] < top, qPrintable(QStringLiteral("%1 reaches %2, the tier below starts at %3").arg(i + 1).arg(d.columnBottom[i]).arg(top)));
        }
    }
}

} // namespace

class TstLargePrint : public QObject {
    Q_OBJECT

private slots:
    void boxSizes_data();
    void boxSizes();
    void todaysLayoutByDefault();
    void longQuestionRunsOn_data();
    void longQuestionRunsOn();
    void farTooLongFallsBack();
    void readingTestMeasuredAsDrawn();
};

void TstLargePrint::boxSizes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shortLines");
    QTest::addColumn<QPageSize::PageSizeId>("page");
    QTest::addColumn<double>("leastRatio");  // large box over today's box
    QTest::addColumn<bool>("reading");       // a reading test: the first box is one for a reading
    QTest::addColumn<double>("leastMillimetres");  // the first box's width in large print

    for (const auto &[page, pageName] : {std::pair{QPageSize::A4, "A4"}, std::pair{QPageSize::JisB4, "B4"}}) {
        for (const int count : {5, 10, 11, 12, 15, 16, 20}) {
            // Two tiers only from eleven questions on; up to ten stay in one, at least as large.
            const double shortRatio = count > 10 ? 1.4 : 1.0;
            QTest::addRow("%s, %d short", pageName, count) << count << true << page << shortRatio << false << 0.0;
            QTest::addRow("%s, %d long", pageName, count) << count << false << page << 1.0 << false << 0.0;
        }
        // A reading test's boxes for readings: 8 mm wide where the lines allow.
        for (const int count : {10, 20})
            QTest::addRow("%s, %d reading", pageName, count) << count << true << page << 1.0 << true << 8.0;
    }
}

void TstLargePrint::boxSizes()
{
    QFETCH(int, count);
    QFETCH(bool, shortLines);
    QFETCH(QPageSize::PageSizeId, page);
    QFETCH(double, leastRatio);
    QFETCH(bool, reading);
    QFETCH(double, leastMillimetres);

    QList<QByteArray> lines = questions(shortLines, count);
    if (reading) {
        // Each box holds its answer, shown as text with a box for the reading beside it.
        for (QByteArray &line : lines)
            line.replace(sj("」"), sj("：山」")).replace(sj("）"), sj("：学校）"));
    }
    const QSize size = pdfPageArea(page);
    const Drawing today = draw(job(lines, false, page, reading), size);
    const SheetJob largeJob = job(lines, true, page, reading);
    const Drawing large = draw(largeJob, size);
    QVERIFY(today.cell > 0);
    QVERIFY(large.cell > 0);
    const double ratio = double(large.cell) / today.cell;
    qInfo("%d questions, %s lines: box %.1f mm today, %.1f mm large (%.2f×)", count, shortLines ? "short" : "long",
          millimetres(today.cell), millimetres(large.cell), ratio);
    QVERIFY2(ratio >= leastRatio, qPrintable(QStringLiteral("%1×").arg(ratio)));
    QVERIFY2(millimetres(large.cell) >= leastMillimetres, qPrintable(QString::number(millimetres(large.cell))));
    if (!reading && largeJob.layout != sheetLayout(count)) {
        // Each kana of a box's reading at least 0.3 of the box, and No.N no smaller than today.
        qInfo("reading %.1f mm, No.N font %d against %d", millimetres(large.readingHeight), large.labelHeight,
              today.labelHeight);
        QVERIFY2(large.readingHeight >= 0.3 * large.cell, qPrintable(QString::number(large.readingHeight)));
        QVERIFY(large.labelHeight >= today.labelHeight);
    }

    QCOMPARE(large.columnTop.size(), count);
    verifyInTiers(large, size);
}

void TstLargePrint::todaysLayoutByDefault()
{
    // Without large print the job has today's layout for its count, and a sheet of up to ten
    // whose columns already fill the page in large print is today's sheet.
    for (const int count : {1, 10, 11, 20}) {
        const QList<QByteArray> lines = questions(false, count);
        QCOMPARE(job(lines, false).layout, sheetLayout(count));
    }
    const QList<QByteArray> ten = questions(false, 10);
    QCOMPARE(job(ten, true).layout, sheetLayout(10));
}

void TstLargePrint::longQuestionRunsOn_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("longAt");
    QTest::addColumn<double>("leastMillimetres");
    QTest::addColumn<bool>("heldDown");  // the long one keeps the boxes smaller
    QTest::newRow("19 short and one long") << 20 << 4 << 10.0 << true;
    QTest::newRow("15 short, the last long") << 16 << 15 << 10.0 << true;
    // The largest boxes, with the long question in two columns.
    // The first column's readings keep clear of the message, which takes a little of the width.
    QTest::newRow("4 short and one long") << 5 << 0 << 24.0 << false;
}

// A question too long for its tier goes on in a second column of the tier, left of its first,
// and the sheet keeps the large boxes the short questions allow; the others stay clear of it.
void TstLargePrint::longQuestionRunsOn()
{
    QFETCH(int, count);
    QFETCH(int, longAt);
    QFETCH(double, leastMillimetres);
    QFETCH(bool, heldDown);
    const QList<QByteArray> alike(count, sj("「やま」にのぼる。"));
    QList<QByteArray> lines = alike;
    lines[longAt] = sj("「かわ」で「およ」ぐ（がっこう）へ「い」く（としょかん）で「ほん」を「よ」む。");
    const QSize size = pdfPageArea(QPageSize::A4);
    const Drawing d = draw(job(lines, true), size);
    qInfo("box %.1f mm", millimetres(d.cell));
    QVERIFY2(millimetres(d.cell) >= leastMillimetres, qPrintable(QString::number(millimetres(d.cell))));
    QCOMPARE(d.columnTop.size(), count);
    QVERIFY(d.columnLeft[longAt] < d.columnX[longAt] - d.cell);
    verifyInTiers(d, size);
    for (int i = 0; i < count; ++i) {
        if (i != longAt)
            QVERIFY2(d.columnLeft[i] >= d.columnX[i] - d.cell, qPrintable(QString::number(i + 1)));
        // The next question of the same tier starts left of both columns of the long one.
        if (i == longAt + 1 && d.columnTop[i] == d.columnTop[longAt])
            QVERIFY(d.columnX[i] + d.cell < d.columnLeft[longAt]);
    }
    MeasuringCanvas measuring;
    QCOMPARE(sizeHeldDownBy(measuring.canvas(), count, lines, kQuestionFont, SheetKind::Test),
             heldDown ? std::optional<qsizetype>(longAt) : std::nullopt);
    QCOMPARE(sizeHeldDownBy(measuring.canvas(), count, alike, kQuestionFont, SheetKind::Test), std::nullopt);
}

void TstLargePrint::farTooLongFallsBack()
{
    // A line far longer than two columns of any tier, ending in half a character, is measured
    // by its start, and the sheet is drawn as without large print.
    MeasuringCanvas measuring;
    QList<QByteArray> lines = questions(true, 16);
    lines[3] = sj("山").repeated(40000) + "\x88";
    QCOMPARE(largeColumns(measuring.canvas(), 16, lines, kQuestionFont, SheetKind::Test), std::nullopt);
    QCOMPARE(job(lines, true).layout, sheetLayout(16));
}

void TstLargePrint::readingTestMeasuredAsDrawn()
{
    // A reading test shows the answers as text, which may run longer or shorter than the
    // boxes: its cells are measured as it draws them, and its columns stay in their tier.
    const QList<QByteArray> lines = {
        sj("「やま：山」に「のぼ：登」る。"), sj("（がっこう：学校）へ「い：行」く。"),
        sj("「そら：空」が「あお：青」い。"), sj("「あさ：朝」「はや：早」く「お：起」きる。"),
    };
    QList<QByteArray> sheet;
    for (int i = 0; i < 14; ++i)
        sheet << lines[i % lines.size()];
    const SheetJob reading = job(sheet, true, QPageSize::A4, true);
    const QSize size = pdfPageArea(QPageSize::A4);
    const Drawing d = draw(reading, size);
    QCOMPARE(d.columnTop.size(), 14);
    verifyInTiers(d, size);
}

QTEST_MAIN(TstLargePrint)
#include "tst_largeprint.moc"
