// The vertical text renderer, through the recording canvas: every call and coordinate.
#include "sheet/tate.h"
#include "tests/support/linediff.h"
#include "tests/support/recordingcanvas.h"

#include <QTest>

using namespace pelimo;
using pelimo::test::sj;

namespace {

// Draws one line as the sheet does: font height set, item 0 or 1 of the cross-line choice.
QStringList draw(const QByteArray &text, int cell = 28, int height = 14, int crossLine = 0,
                 RecordingCanvas *canvasOut = nullptr)
{
    RecordingCanvas local;
    RecordingCanvas &canvas = canvasOut ? *canvasOut : local;
    canvas.setFontHeight(height);
    canvas.clear();
    Tate(canvas, 100, 20, cell, text, FixedCrossLine(crossLine));
    return canvas.lines();
}

// Counts the reads and answers from a script: the choice can change between two boxes.
class ScriptedCrossLine : public CrossLineChoice {
public:
    explicit ScriptedCrossLine(QList<int> answers) : m_answers(std::move(answers)) {}
    int crossLineItemIndex() const override { return m_answers.value(m_reads++, 1); }
    int reads() const { return m_reads; }

private:
    QList<int> m_answers;
    mutable int m_reads = 0;
};

} // namespace

class TstTate : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void longBoxExample();
    void markup_data();
    void markup();
    void crossLineIsReadAtEveryOpening();
    void canvasStateAfterwards_data();
    void canvasStateAfterwards();
    void bracketCentreUsesTextHeight();
};

void TstTate::workedExample()
{
    COMPARE_LINES(draw(sj("「がっこう」へ　＜いく＞。")), R"(
        pen.width 2
        rect 93,20 121,48
        pen.width 1
        pen.style dot
        move 107,20
        line 107,48
        move 93,34
        line 121,34
        pen.style solid
        font.height 6
        text 121,23 が
        text 122,28 っ
        text 121,35 こ
        text 121,41 う
        font.height 14
        text 100,47 へ
        text 100,61 　
        text 100,75 い
        pen.width 3
        move 114,75
        line 114,89
        pen.width 1
        text 100,89 く
        pen.width 3
        move 114,89
        line 114,103
        pen.width 1
        text 109,94 。
    )");
}

void TstTate::longBoxExample()
{
    COMPARE_LINES(draw(sj("（がっこう）へ")), R"(
        pen.width 2
        rect 93,20 121,87
        pen.width 1
        pen.style dot
        move 107,20
        line 107,87
        pen.style solid
        font.height 6
        text 121,23 が
        text 122,28 っ
        text 121,35 こ
        text 121,41 う
        font.height 14
        text 100,87 へ
    )");
}

void TstTate::markup_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("crossLine");
    QTest::addColumn<QString>("expected");

    // ぅ is 82 A3: its second byte is not the half-width closing bracket A3.
    QTest::newRow("second byte of ぅ") << sj("ぅあ") << 28 << 0 << u"text 103,17 ぅ\n text 100,34 あ"_qs;
    // い is 82 A2: its second byte is not the half-width opening bracket A2.
    QTest::newRow("second byte of い") << sj("い") << 28 << 0 << u"text 100,20 い"_qs;
    QTest::newRow("small i is not shifted") << sj("ぃィ") << 28 << 0 << u"text 100,20 ぃ\n text 100,34 ィ"_qs;
    QTest::newRow("small katakana shifted") << sj("ャ") << 28 << 0 << u"text 103,17 ャ"_qs;
    QTest::newRow("long vowel drawn as bar") << sj("ー") << 28 << 0 << u"text 100,20 ｜"_qs;
    QTest::newRow("half-width long vowel unchanged") << QByteArray("\xB0") << 28 << 0 << u"text 100,20 ｰ"_qs;
    QTest::newRow("comma and stop") << sj("、。") << 28 << 0 << u"text 109,11 、\n text 109,25 。"_qs;
    QTest::newRow("half-width characters") << QByteArray("ab") << 28 << 0 << u"text 100,20 a\n text 100,34 b"_qs;

    // Odd cell: a box 12 wide and 13 tall; the single advance is 12, the long one 31.
    QTest::newRow("odd cell, single box") << sj("「」あ") << 13 << 1 << uR"(
        pen.width 2
        rect 101,20 113,33
        font.height 6
        font.height 14
        text 100,32 あ)"_qs;
    QTest::newRow("odd cell, long box") << sj("（）あ") << 13 << 1 << uR"(
        pen.width 2
        rect 101,20 113,51
        font.height 6
        font.height 14
        text 100,51 あ)"_qs;
    QTest::newRow("half-width brackets") << QByteArray("\xA2\xA3(a)") << 28 << 1 << uR"(
        pen.width 2
        rect 93,20 121,48
        font.height 6
        font.height 14
        pen.width 2
        rect 93,47 121,114
        font.height 6
        text 121,50 a
        font.height 14)"_qs;
    // The closing character alone chooses the advance.
    QTest::newRow("square box closed long") << sj("「）あ") << 28 << 1 << uR"(
        pen.width 2
        rect 93,20 121,48
        font.height 6
        font.height 14
        text 100,87 あ)"_qs;
    QTest::newRow("long box closed square") << sj("（」あ") << 28 << 1 << uR"(
        pen.width 2
        rect 93,20 121,87
        font.height 6
        font.height 14
        text 100,47 あ)"_qs;
    // A reading of any length leaves the next character at the same place.
    QTest::newRow("long reading") << sj("「あいうえおかきく」け") << 28 << 1 << uR"(
        pen.width 2
        rect 93,20 121,48
        font.height 6
        text 121,23 あ
        text 121,29 い
        text 121,35 う
        text 121,41 え
        text 121,47 お
        text 121,53 か
        text 121,59 き
        text 121,65 く
        font.height 14
        text 100,47 け)"_qs;
    // Inside a reading: 、 and 。 are not shifted, small kana are, by the reduced font.
    QTest::newRow("placement inside a reading") << sj("「、ょ」") << 28 << 1 << uR"(
        pen.width 2
        rect 93,20 121,48
        font.height 6
        text 121,23 、
        text 122,28 ょ
        font.height 14)"_qs;
    QTest::newRow("long vowel inside a reading") << sj("「ー」") << 28 << 1 << uR"(
        pen.width 2
        rect 93,20 121,48
        font.height 6
        text 121,23 ｜
        font.height 14)"_qs;
    // Side-line marks inside a reading draw nothing there; the flag carries on after the box.
    QTest::newRow("side mark inside a reading") << sj("「＜あ」い") << 28 << 1 << uR"(
        pen.width 2
        rect 93,20 121,48
        font.height 6
        text 121,23 あ
        font.height 14
        text 100,47 い
        pen.width 3
        move 114,47
        line 114,61
        pen.width 1)"_qs;
    QTest::newRow("half-width side marks") << QByteArray("<a>b") << 28 << 1 << uR"(
        text 100,20 a
        pen.width 3
        move 107,20
        line 107,34
        pen.width 1
        text 100,34 b)"_qs;
    // Opening inside a box: centred with the reduced font, back to the reading point.
    QTest::newRow("box inside a reading") << sj("「あ「い」う") << 28 << 1 << uR"(
        pen.width 2
        rect 93,20 121,48
        font.height 6
        text 121,23 あ
        pen.width 2
        rect 110,29 138,57
        font.height 2
        text 138,32 い
        font.height 6
        text 121,56 う)"_qs;
    // A closing bracket before any opening: back to the start point and starting height.
    QTest::newRow("closing without opening") << sj("」あ") << 28 << 1 << uR"(
        font.height 14
        text 100,47 あ)"_qs;
    QTest::newRow("closing after a character, no opening") << sj("あ）い") << 28 << 1 << uR"(
        text 100,20 あ
        font.height 14
        text 100,87 い)"_qs;
    // A lead byte as the very last byte is a one-byte character of its own.
    QTest::newRow("lead byte at the end") << QByteArray("a\x82") << 28 << 1 << uR"(
        text 100,20 a
        text 100,34 \x82)"_qs;
    QTest::newRow("empty text") << QByteArray() << 28 << 0 << QString();
}

void TstTate::markup()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cell);
    QFETCH(int, crossLine);
    QFETCH(QString, expected);
    COMPARE_LINES(draw(text, cell, 14, crossLine), expected);
}

void TstTate::crossLineIsReadAtEveryOpening()
{
    RecordingCanvas canvas;
    canvas.setFontHeight(14);
    canvas.clear();
    ScriptedCrossLine choice({0, 1});
    Tate(canvas, 100, 20, 28, sj("「あ」「い」"), choice);
    QCOMPARE(choice.reads(), 2);
    QCOMPARE(canvas.lines().count(u"pen.style dot"_qs), 1);
}

void TstTate::canvasStateAfterwards_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("crossLine");
    QTest::addColumn<QString>("state");

    QTest::newRow("nothing touched") << sj("あい") << 0 << u"pen #000000 w1 solid; brush #ffffff solid; font System 14; at 0,0"_qs;
    QTest::newRow("box with guide lines") << sj("「あ」") << 0 << u"pen #000000 w1 solid; brush #ffffff solid; font System 14; at 121,34"_qs;
    QTest::newRow("box without guide lines") << sj("「あ」") << 1 << u"pen #000000 w2 solid; brush #ffffff solid; font System 14; at 0,0"_qs;
    QTest::newRow("box left open keeps the reduced font") << sj("あ「い") << 1 << u"pen #000000 w2 solid; brush #ffffff solid; font System 6; at 0,0"_qs;
    QTest::newRow("side line") << sj("＜あ") << 1 << u"pen #000000 w1 solid; brush #ffffff solid; font System 14; at 114,34"_qs;
}

void TstTate::canvasStateAfterwards()
{
    QFETCH(QByteArray, text);
    QFETCH(int, crossLine);
    QFETCH(QString, state);
    RecordingCanvas canvas;
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, 28, text, FixedCrossLine(crossLine));
    QCOMPARE(canvas.state(), state);

    // The side-line flag never carries into the next call.
    canvas.clear();
    Tate(canvas, 100, 20, 28, sj("う"), FixedCrossLine(crossLine));
    QVERIFY(!canvas.lines().join(u'\n').contains(u"pen.width 3"_qs));
}

void TstTate::bracketCentreUsesTextHeight()
{
    // A font in which the half-width bracket is narrow but as high as the cell: the centre
    // comes from the height, so both brackets give the same box.
    RecordingCanvas canvas([](const QByteArray &ch, int h) { return QSize(ch.size() == 1 ? 3 : h, h); });
    canvas.setFontHeight(14);
    canvas.clear();
    Tate(canvas, 100, 20, 28, QByteArray("\xA2\xA3") + sj("「」"), FixedCrossLine(1));
    COMPARE_LINES(canvas.lines(), R"(
        pen.width 2
        rect 93,20 121,48
        font.height 6
        font.height 14
        pen.width 2
        rect 93,47 121,75
        font.height 6
        font.height 14
    )");
}

QTEST_GUILESS_MAIN(TstTate)
#include "tst_tate.moc"
