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

// Records, for every drawing call that touches `picture`, the call and the settings it was
// drawn with: two drawings with the same list look the same inside that area.
class PictureCanvas : public RecordingCanvas {
public:
    explicit PictureCanvas(const QRect &picture) : m_picture(picture) {}

    void moveTo(int x, int y) override
    {
        m_at = QPoint(x, y);
        RecordingCanvas::moveTo(x, y);
    }
    void lineTo(int x, int y) override
    {
        // A pen up to 3 pixels wide, centred on the line.
        note(QRect(m_at, QPoint(x, y)).normalized().adjusted(-2, -2, 2, 2), u"line %1,%2 %3,%4"_qs.arg(m_at.x()).arg(m_at.y()).arg(x).arg(y));
        m_at = QPoint(x, y);
        RecordingCanvas::lineTo(x, y);
    }
    void rectangle(int x1, int y1, int x2, int y2) override
    {
        note(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized(), u"rect %1,%2 %3,%4"_qs.arg(x1).arg(y1).arg(x2).arg(y2));
        RecordingCanvas::rectangle(x1, y1, x2, y2);
    }
    void textOut(int x, int y, const QByteArray &text) override
    {
        note(QRect(x, y, std::max(1, textWidth(text)), std::max(1, textHeight(text))),
             u"text %1,%2 "_qs.arg(x).arg(y) + printableText(text));
        RecordingCanvas::textOut(x, y, text);
    }

    QStringList picture;

private:
    void note(const QRect &covers, const QString &call)
    {
        if (covers.intersects(m_picture))
            picture << state().section(u"; at"_qs, 0, 0) + u" | "_qs + call;
    }

    QRect m_picture;
    QPoint m_at;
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
};

void TstTateClip::sameInsideSameStateAfter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("crossLine");

    const QRect top(0, 0, 300, 200);
    QTest::newRow("boxes, guide lines") << repeated("「やま」に（のぼ）る。", 200) << top << 0;
    QTest::newRow("boxes, no guide lines") << repeated("「やま」に（のぼ）る。", 200) << top << 1;
    QTest::newRow("side line ends outside") << (sj("あ＜") + repeated("かな", 300)) << top << 1;
    QTest::newRow("side line ended outside") << (repeated("＜かな＞ちょっと、", 100) + sj("＜あ")) << top << 0;
    QTest::newRow("box left open outside") << (repeated("「あ」い", 100) + sj("「う")) << top << 0;
    QTest::newRow("nested boxes") << repeated("「あ「い（う」え」お", 100) << top << 0;
    QTest::newRow("half-width markup") << repeated("\xA2" "a\xA3(b)<c>d", 1) + QByteArray("\xA2" "a\xA3(b)<c>d").repeated(200) << top << 0;
    // A long reading runs far down; its box's close brings the column back into view.
    QTest::newRow("reading back into view") << (sj("「") + repeated("よ", 60) + sj("」") + repeated("あ", 40)) << QRect(0, 0, 300, 300) << 0;
    // The device begins below the start of the line and ends right of it.
    QTest::newRow("area in the middle") << repeated("「やま」に（のぼ）る。＜ゆ＞", 80) << QRect(90, 600, 40, 500) << 0;
    QTest::newRow("nothing shows") << repeated("「やま」＜に＞", 50) << QRect(-500, -500, 10, 10) << 0;
}

void TstTateClip::sameInsideSameStateAfter()
{
    QFETCH(QByteArray, text);
    QFETCH(QRect, area);
    QFETCH(int, crossLine);

    PictureCanvas full(area);
    full.setFontHeight(14);
    Tate(full, 100, 20, 28, text, FixedCrossLine(crossLine));

    PictureCanvas clipped(area);
    clipped.setVisibleArea(area);
    clipped.setFontHeight(14);
    Tate(clipped, 100, 20, 28, text, FixedCrossLine(crossLine));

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
        Tate(canvas, 200, 28, 28, text, FixedCrossLine(0));
        heightAfter = canvas.fontHeight();
        return image;
    };
    const QImage preview = draw(321);
    QCOMPARE(heightAfter, 14);
    const QImage tall = draw(3000);
    QCOMPARE(preview, tall.copy(0, 0, 441, 321));
}

QTEST_MAIN(TstTateClip)
#include "tst_tate_clip.moc"
