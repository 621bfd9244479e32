// A line that runs on past the device: what shows is drawn exactly as the full drawing
// draws it, and the canvas ends in the same state.
#include "core/paintercanvas.h"
#include "sheet/tate.h"
#include "tests/support/linediff.h"
#include "tests/support/recordingcanvas.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace pelimo;
using pelimo::test::sj;

namespace {

// Keeps, of the recorded drawing calls, those that touch `picture`, each with the settings
// it was drawn with: two drawings with the same list look the same inside that area.
class PictureCanvas : public RecordingCanvas {
public:
    explicit PictureCanvas(const QRect &picture) : m_picture(picture) {}

    void lineTo(int x, int y) override
    {
        // A pen up to 3 pixels wide, centred on the line.
        const QRect covers = QRect(currentPoint(), QPoint(x, y)).normalized().adjusted(-2, -2, 2, 2);
        RecordingCanvas::lineTo(x, y);
        keepIf(covers);
    }
    void rectangle(int x1, int y1, int x2, int y2) override
    {
        RecordingCanvas::rectangle(x1, y1, x2, y2);
        keepIf(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized());
    }
    void textOut(int x, int y, const QByteArray &text) override
    {
        RecordingCanvas::textOut(x, y, text);
        keepIf(QRect(x, y, std::max(1, textWidth(text)), std::max(1, textHeight(text))));
    }

    QStringList picture;

private:
    void keepIf(const QRect &covers)
    {
        if (covers.intersects(m_picture))
            picture << lines().last();
    }

    QRect m_picture;
};

QByteArray repeated(const char *utf8, int times)
{
    return sj(utf8).repeated(times);
}

} // namespace

class TstTateClip : public QObject {
    Q_OBJECT

private slots:
    void sameInsideSameStateAfter_data();
    void sameInsideSameStateAfter();
    void imageOfALongLine();
    void columnPastTheRangeOfInt();
};

void TstTateClip::sameInsideSameStateAfter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("crossLines");
    QTest::addColumn<int>("kind");  // a SheetKind

    const QRect top(0, 0, 300, 200);
    QTest::newRow("boxes, guide lines") << repeated("「やま」に（のぼ）る。", 200) << top << true << int(SheetKind::Test);
    QTest::newRow("boxes, no guide lines") << repeated("「やま」に（のぼ）る。", 200) << top << false << int(SheetKind::Test);
    QTest::newRow("side line ends outside") << (sj("あ＜") + repeated("かな", 300)) << top << false << int(SheetKind::Test);
    QTest::newRow("side line ended outside") << (repeated("＜かな＞ちょっと、", 100) + sj("＜あ")) << top << true << int(SheetKind::Test);
    QTest::newRow("box left open outside") << (repeated("「あ」い", 100) + sj("「う")) << top << true << int(SheetKind::Test);
    // Closing with no box open goes back to just before the last character, wherever the
    // run of plain characters below the device left it; the side line after it ends there.
    QTest::newRow("closing with no box, below") << (repeated("あい」", 100) + sj("＜う")) << top << true << int(SheetKind::Test);
    QTest::newRow("one character many times, below") << (repeated("あ", 500) + sj("」＜う」（え")) << top << true << int(SheetKind::Test);
    QTest::newRow("nested boxes") << repeated("「あ「い（う」え」お", 100) << top << true << int(SheetKind::Test);
    QTest::newRow("half-width markup") << repeated("\xA2" "a\xA3(b)<c>d", 1) + QByteArray("\xA2" "a\xA3(b)<c>d").repeated(200) << top << true << int(SheetKind::Test);
    // A long reading runs far down; its box's close brings the column back into view.
    QTest::newRow("reading back into view") << (sj("「") + repeated("よ", 60) + sj("」") + repeated("あ", 40)) << QRect(0, 0, 300, 300) << true << int(SheetKind::Test);
    // The device begins below the start of the line and ends right of it.
    QTest::newRow("area in the middle") << repeated("「やま」に（のぼ）る。＜ゆ＞", 80) << QRect(90, 600, 40, 500) << true << int(SheetKind::Test);
    // The answers of a key below the device are not kept; what shows and the state after are
    // as the full drawing leaves them.
    QTest::newRow("key, answers below") << repeated("「やま：山」に（のぼ：登）る。", 200) << top << true << int(SheetKind::Key);
    QTest::newRow("key, no guide lines") << repeated("「やま：山」に（のぼ：登）る。", 200) << top << false << int(SheetKind::Key);
    QTest::newRow("key, an answer across the bottom") << repeated("（がっこう：学校）", 20) << QRect(0, 0, 300, 250) << true
                                                      << int(SheetKind::Key);
    QTest::newRow("reading key, answers below") << repeated("「やま：山」に（のぼ：登）る。", 200) << top << true
                                                << int(SheetKind::ReadingKey);
    // Outside a box a separator is a character; inside one it starts the answer.
    QTest::newRow("separators outside boxes, below") << (repeated("あ＝い：う", 150) + QByteArray("=a:b").repeated(50) + sj("「や＝山」"))
                                                   << top << true << int(SheetKind::Test);
    QTest::newRow("reading boxes below") << repeated("＝「やま＝山」に（のぼ：登）る", 100) << top << true << int(SheetKind::Key);
    QTest::newRow("nothing shows") << repeated("「やま」＜に＞", 50) << QRect(-500, -500, 10, 10) << true << int(SheetKind::Test);
}

void TstTateClip::sameInsideSameStateAfter()
{
    QFETCH(QByteArray, text);
    QFETCH(QRect, area);
    QFETCH(bool, crossLines);
    QFETCH(int, kind);

    PictureCanvas full(area);
    full.setFontHeight(14);
    Tate(full, 100, 20, 28, text, crossLines, SheetKind(kind));

    PictureCanvas clipped(area);
    clipped.setVisibleArea(area);
    clipped.setFontHeight(14);
    Tate(clipped, 100, 20, 28, text, crossLines, SheetKind(kind));

    COMPARE_LINES(clipped.picture, full.picture.join(u'\n'));
    QCOMPARE(clipped.state(), full.state());
    // The lines were long enough for drawing to be left out.
    QVERIFY2(clipped.lines().size() < full.lines().size(),
             qPrintable(u"%1 of %2 calls"_qs.arg(clipped.lines().size()).arg(full.lines().size())));
}

void TstTateClip::imageOfALongLine()
{
    // The same line on the preview image and on a much taller one: the preview is the top
    // of the taller picture, pixel for pixel.
    const QByteArray text = sj("①") + repeated("「やま」に（のぼ）る。＜ちょっと＞、", 400);
    int heightAfter = 0;
    auto draw = [&](int height) {
        QImage image(441, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.setFontName(sj("ＭＳ 明朝"));
        canvas.setFontHeight(14);
        Tate(canvas, 200, 28, 28, text, true);
        heightAfter = canvas.fontHeight();
        return image;
    };
    const QImage preview = draw(321);
    QCOMPARE(heightAfter, 14);
    const QImage tall = draw(3000);
    QCOMPARE(preview, tall.copy(0, 0, 441, 321));
}

// A column that runs on beyond 2^32 pixels (a long line printed large) stays beyond the
// device: it never wraps round into view again.
void TstTateClip::columnPastTheRangeOfInt()
{
    const QRect area(0, 0, 441, 321);
    auto inView = [&](int characters) {
        PictureCanvas canvas(area);
        canvas.setVisibleArea(area);
        canvas.setFontHeight(60000);
        Tate(canvas, 100, 20, 60000, repeated("あ", characters) + sj("「よ」"), true);
        return canvas.picture;
    };
    COMPARE_LINES(inView(75000), inView(1).join(u'\n'));
}

QTEST_MAIN(TstTateClip)
#include "tst_tate_clip.moc"
