// The vertical text renderer, through the recording canvas: every drawing call, where it
// draws and with which settings.
#include "sheet/markup.h"
#include "sheet/tate.h"
#include "sheet/verticalforms.h"
#include "tests/support/linediff.h"
#include "tests/support/recordingcanvas.h"

#include <QTest>
#include <functional>

using namespace pelimo;
using pelimo::test::sj;

namespace {

// Draws one line as the sheet does, on a canvas whose font height is set.
QStringList draw(const QByteArray &text, int cell = 28, bool crossLines = true)
{
    RecordingCanvas canvas;
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, cell, text, crossLines);
    return canvas.lines();
}

} // namespace

class TstTate : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void longBoxExample();
    void markup_data();
    void markup();
    void crossLines_data();
    void crossLines();
    void recordsStateNotSetterOrder();
    void canvasStateAfterwards_data();
    void canvasStateAfterwards();
    void bracketCentreUsesTextHeight();
    void markOfCharacters_data();
    void markOfCharacters();
    void runsOn_data();
    void runsOn();
    void numberBeforeTheLine_data();
    void numberBeforeTheLine();
    void turnedCharacters_data();
    void turnedCharacters();
    void verticalForms_data();
    void verticalForms();
};

void TstTate::workedExample()
{
    COMPARE_LINES(draw(sj("「がっこう」へ　＜いく＞。")), R"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        text 121,23 が; font System 6
        text 122,28 っ; font System 6
        text 121,35 こ; font System 6
        text 121,41 う; font System 6
        text 100,47 へ; font System 14
        text 100,61 　; font System 14
        text 100,75 い; font System 14
        line 114,75 114,89; pen #000000 w3 solid
        text 100,89 く; font System 14
        line 114,89 114,103; pen #000000 w3 solid
        text 109,94 。; font System 14
    )");
}

void TstTate::longBoxExample()
{
    COMPARE_LINES(draw(sj("（がっこう）へ")), R"(
        rect 93,20 121,87; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,87; pen #000000 w1 dot
        text 121,23 が; font System 6
        text 122,28 っ; font System 6
        text 121,35 こ; font System 6
        text 121,41 う; font System 6
        text 100,87 へ; font System 14
    )");
}

void TstTate::markup_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("crossLines");
    QTest::addColumn<QString>("expected");

    // ぅ is 82 A3: its second byte is not the half-width closing bracket A3.
    QTest::newRow("second byte of ぅ") << sj("ぅあ") << 28 << true << u"text 103,17 ぅ; font System 14\n text 100,34 あ; font System 14"_qs;
    // い is 82 A2: its second byte is not the half-width opening bracket A2.
    QTest::newRow("second byte of い") << sj("い") << 28 << true << u"text 100,20 い; font System 14"_qs;
    QTest::newRow("small i is not shifted") << sj("ぃィ") << 28 << true << u"text 100,20 ぃ; font System 14\n text 100,34 ィ; font System 14"_qs;
    QTest::newRow("small katakana shifted") << sj("ャ") << 28 << true << u"text 103,17 ャ; font System 14"_qs;
    QTest::newRow("long vowel drawn as bar") << sj("ー") << 28 << true << u"text 100,20 ｜; font System 14"_qs;
    QTest::newRow("half-width long vowel unchanged") << QByteArray("\xB0") << 28 << true << u"text 100,20 ｰ; font System 14"_qs;
    QTest::newRow("comma and stop") << sj("、。") << 28 << true << u"text 109,11 、; font System 14\n text 109,25 。; font System 14"_qs;
    QTest::newRow("half-width characters") << QByteArray("ab") << 28 << true << u"text 100,20 a; font System 14\n text 100,34 b; font System 14"_qs;

    // Odd cell: a box 12 wide and 13 tall; the single advance is 12, the long one 31.
    QTest::newRow("odd cell, single box") << sj("「」あ") << 13 << false << uR"(
        rect 101,20 113,33; pen #000000 w2 solid; brush #ffffff solid
        text 100,32 あ; font System 14)"_qs;
    QTest::newRow("odd cell, long box") << sj("（）あ") << 13 << false << uR"(
        rect 101,20 113,51; pen #000000 w2 solid; brush #ffffff solid
        text 100,51 あ; font System 14)"_qs;
    QTest::newRow("half-width brackets") << QByteArray("\xA2\xA3(a)") << 28 << false << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        rect 93,47 121,114; pen #000000 w2 solid; brush #ffffff solid
        text 121,50 a; font System 6)"_qs;
    // The closing character alone chooses the advance.
    QTest::newRow("square box closed long") << sj("「）あ") << 28 << false << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 100,87 あ; font System 14)"_qs;
    QTest::newRow("long box closed square") << sj("（」あ") << 28 << false << uR"(
        rect 93,20 121,87; pen #000000 w2 solid; brush #ffffff solid
        text 100,47 あ; font System 14)"_qs;
    // A reading of any length leaves the next character at the same place.
    QTest::newRow("long reading") << sj("「あいうえおかきく」け") << 28 << false << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 あ; font System 6
        text 121,29 い; font System 6
        text 121,35 う; font System 6
        text 121,41 え; font System 6
        text 121,47 お; font System 6
        text 121,53 か; font System 6
        text 121,59 き; font System 6
        text 121,65 く; font System 6
        text 100,47 け; font System 14)"_qs;
    // Inside a reading: 、 and 。 are not shifted, small kana are, by the reduced font.
    QTest::newRow("placement inside a reading") << sj("「、ょ」") << 28 << false << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 、; font System 6
        text 122,28 ょ; font System 6)"_qs;
    QTest::newRow("long vowel inside a reading") << sj("「ー」") << 28 << false << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 ｜; font System 6)"_qs;
    // Side-line marks inside a reading draw nothing there; the flag carries on after the box.
    QTest::newRow("side mark inside a reading") << sj("「＜あ」い") << 28 << false << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 あ; font System 6
        text 100,47 い; font System 14
        line 114,47 114,61; pen #000000 w3 solid)"_qs;
    QTest::newRow("half-width side marks") << QByteArray("<a>b") << 28 << false << uR"(
        text 100,20 a; font System 14
        line 107,20 107,34; pen #000000 w3 solid
        text 100,34 b; font System 14)"_qs;
    // Opening inside a box: centred with the reduced font, back to the reading point.
    QTest::newRow("box inside a reading") << sj("「あ「い」う") << 28 << false << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 あ; font System 6
        rect 110,29 138,57; pen #000000 w2 solid; brush #ffffff solid
        text 138,32 い; font System 2
        text 121,56 う; font System 6)"_qs;
    // A closing bracket before any opening: back to the start point and starting height.
    QTest::newRow("closing without opening") << sj("」あ") << 28 << false << uR"(
        text 100,47 あ; font System 14)"_qs;
    QTest::newRow("closing after a character, no opening") << sj("あ）い") << 28 << false << uR"(
        text 100,20 あ; font System 14
        text 100,87 い; font System 14)"_qs;
    // A lead byte as the very last byte is a one-byte character of its own.
    QTest::newRow("lead byte at the end") << QByteArray("a\x82") << 28 << false << uR"(
        text 100,20 a; font System 14
        text 100,34 \x82; font System 14)"_qs;
    QTest::newRow("empty text") << QByteArray() << 28 << true << QString();
}

void TstTate::markup()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cell);
    QFETCH(bool, crossLines);
    QFETCH(QString, expected);
    COMPARE_LINES(draw(text, cell, crossLines), expected);
}

void TstTate::crossLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("withGuides");

    // The guide lines are dotted and 1 wide, through the middle of the box: both ways in a
    // square box, down the middle only in a long one.
    QTest::newRow("square box") << sj("「あ」い") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        text 121,23 あ; font System 6
        text 100,47 い; font System 14)"_qs;
    QTest::newRow("long box") << sj("（あ）い") << uR"(
        rect 93,20 121,87; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,87; pen #000000 w1 dot
        text 121,23 あ; font System 6
        text 100,87 い; font System 14)"_qs;
    // Every box of the line gets them, not only the first.
    QTest::newRow("two boxes") << sj("「」「」") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        rect 93,47 121,75; pen #000000 w2 solid; brush #ffffff solid
        line 107,47 107,75; pen #000000 w1 dot
        line 93,61 121,61; pen #000000 w1 dot)"_qs;
}

void TstTate::crossLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, withGuides);
    const QStringList with = draw(text, 28, true);
    COMPARE_LINES(with, withGuides);

    // Without them: the same boxes and text in the same places, and no dotted line.
    QStringList without = with;
    without.removeIf([](const QString &line) { return line.endsWith(u" dot"); });
    QVERIFY(without.size() < with.size());
    COMPARE_LINES(draw(text, 28, false), without.join(u'\n'));
}

void TstTate::recordsStateNotSetterOrder()
{
    // The same drawing with its settings made in another order, one of them twice: the
    // records are the same. A setting moved past a drawing call does change them.
    auto record = [](const QList<std::function<void(RecordingCanvas &)>> &calls) {
        RecordingCanvas canvas;
        for (const auto &call : calls)
            call(canvas);
        return canvas.lines();
    };
    const auto width = [](RecordingCanvas &c) { c.setPenWidth(2); };
    const auto dot = [](RecordingCanvas &c) { c.setPenStyle(PenStyle::Dot); };
    const auto height = [](RecordingCanvas &c) { c.setFontHeight(6); };
    const auto box = [](RecordingCanvas &c) { c.rectangle(1, 2, 30, 40); };
    const auto guide = [](RecordingCanvas &c) { c.moveTo(15, 2); c.lineTo(15, 40); };
    const auto text = [](RecordingCanvas &c) { c.textOut(31, 5, sj("あ")); };

    const QStringList lines = record({width, dot, height, box, guide, text});
    COMPARE_LINES(lines, R"(
        rect 1,2 30,40; pen #000000 w2 dot; brush #ffffff solid
        line 15,2 15,40; pen #000000 w2 dot
        text 31,5 あ; font System 6
    )");
    COMPARE_LINES(record({height, dot, width, dot, box, guide, text}), lines.join(u'\n'));
    QVERIFY(record({width, height, box, dot, guide, text}) != lines);
}

void TstTate::canvasStateAfterwards_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("crossLines");
    QTest::addColumn<QString>("state");

    QTest::newRow("nothing touched") << sj("あい") << true << u"pen #000000 w1 solid; brush #ffffff solid; font System 14; at 0,0"_qs;
    QTest::newRow("box with guide lines") << sj("「あ」") << true << u"pen #000000 w1 solid; brush #ffffff solid; font System 14; at 121,34"_qs;
    QTest::newRow("box without guide lines") << sj("「あ」") << false << u"pen #000000 w2 solid; brush #ffffff solid; font System 14; at 0,0"_qs;
    // The next question starts in the font this one started in, not in the reading's.
    QTest::newRow("box left open") << sj("あ「い") << false << u"pen #000000 w2 solid; brush #ffffff solid; font System 14; at 0,0"_qs;
    QTest::newRow("box left open in a box") << sj("「あ「い」う") << false << u"pen #000000 w2 solid; brush #ffffff solid; font System 14; at 0,0"_qs;
    QTest::newRow("side line") << sj("＜あ") << false << u"pen #000000 w1 solid; brush #ffffff solid; font System 14; at 114,34"_qs;
}

void TstTate::canvasStateAfterwards()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, crossLines);
    QFETCH(QString, state);
    RecordingCanvas canvas;
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, 28, text, crossLines);
    QCOMPARE(canvas.state(), state);

    // The side-line flag never carries into the next call.
    canvas.clear();
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, 28, sj("う"), crossLines);
    COMPARE_LINES(canvas.lines(), u"text 100,20 う; font System 14"_qs);
}

void TstTate::bracketCentreUsesTextHeight()
{
    // A font in which the half-width bracket is narrow but as high as the cell: the centre
    // comes from the height, so both brackets give the same box.
    RecordingCanvas canvas([](const QByteArray &ch, int h) { return QSize(ch.size() == 1 ? 3 : h, h); });
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, 28, QByteArray("\xA2\xA3") + sj("「」"), false);
    COMPARE_LINES(canvas.lines(), R"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        rect 93,47 121,75; pen #000000 w2 solid; brush #ffffff solid
    )");
}

void TstTate::markOfCharacters_data()
{
    QTest::addColumn<QByteArray>("ch");
    QTest::addColumn<Mark>("mark");

    QTest::newRow("「") << sj("「") << Mark::OpenSingle;
    QTest::newRow("｢") << QByteArray("\xA2") << Mark::OpenSingle;
    QTest::newRow("」") << sj("」") << Mark::CloseSingle;
    QTest::newRow("｣") << QByteArray("\xA3") << Mark::CloseSingle;
    QTest::newRow("（") << sj("（") << Mark::OpenLong;
    QTest::newRow("(") << QByteArray("(") << Mark::OpenLong;
    QTest::newRow("）") << sj("）") << Mark::CloseLong;
    QTest::newRow(")") << QByteArray(")") << Mark::CloseLong;
    QTest::newRow("＜") << sj("＜") << Mark::SideOn;
    QTest::newRow("<") << QByteArray("<") << Mark::SideOn;
    QTest::newRow("＞") << sj("＞") << Mark::SideOff;
    QTest::newRow(">") << QByteArray(">") << Mark::SideOff;
    QTest::newRow("ー") << sj("ー") << Mark::LongVowel;
    QTest::newRow("：") << QByteArray("\x81\x46") << Mark::AnswerSeparator;
    QTest::newRow(":") << QByteArray(":") << Mark::AnswerSeparator;
    // Near neighbours that are plain text: ；(81 47), ぅ (82 A3: trail byte of ｣), い (82 A2).
    QTest::newRow("；") << QByteArray("\x81\x47") << Mark::None;
    QTest::newRow("ぅ") << sj("ぅ") << Mark::None;
    QTest::newRow("い") << sj("い") << Mark::None;
    QTest::newRow("lead byte alone") << QByteArray("\x81") << Mark::None;
    QTest::newRow("empty") << QByteArray() << Mark::None;
}

void TstTate::markOfCharacters()
{
    QFETCH(QByteArray, ch);
    QFETCH(Mark, mark);
    QCOMPARE(markOf(ch), mark);
}

// A question's number given apart from its line draws what the two joined draw, on every kind
// of sheet and when the column starts below the device; a "number" that is not one plain
// character is joined all the same.
void TstTate::runsOn_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("secondStart");  // the first drawing of the second column
    // Characters 10 high from 0 down, the number first, to a bottom of 55: five fit.
    QTest::newRow("fits") << sj("あいうえ") << 1 << QString();
    QTest::newRow("the next character") << sj("あいうえお") << 2 << u"text 80,0 お"_qs;
    QTest::newRow("。 hangs at the end") << sj("あいうえ。") << 1 << QString();
    QTest::newRow("a box is not split") << sj("あいう「え」") << 2 << u"rect 75,0 95,20"_qs;
    QTest::newRow("a reading is not split") << sj("あ「いうえおか」") << 1 << QString();
    QTest::newRow("no third column") << sj("あいうえおかきくけこさしすせそ") << 2 << u"text 80,0 お"_qs;
}

// A column that would pass the bottom goes on in a second one, `step` to its left, from the top.
void TstTate::runsOn()
{
    QFETCH(QByteArray, text);
    QFETCH(int, columns);
    QFETCH(QString, secondStart);
    RecordingCanvas canvas;
    canvas.setFontHeight(10);
    QCOMPARE(Tate(canvas, 100, 0, 20, sj("①"), text, false, SheetKind::Test, {}, nullptr, RunOn{55, 20}), columns);
    QString second;
    for (const QString &line : canvas.lines()) {
        if (second.isEmpty() && (line.startsWith(u"text 80,"_qs) || line.startsWith(u"rect 75,"_qs)))
            second = line.section(u';', 0, 0);
    }
    QCOMPARE(second, secondStart);
    // Without it the same text is one column, as it always was.
    RecordingCanvas plain;
    plain.setFontHeight(10);
    QCOMPARE(Tate(plain, 100, 0, 20, sj("①"), text, false), 1);
}

void TstTate::numberBeforeTheLine_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("text");

    const QByteArray one = sj("①");
    QTest::newRow("boxes and answers") << one << sj("「やま：山」に（のぼ）る。＜ゆっくり＞");
    QTest::newRow("closing first") << one << sj("」あ）い");
    QTest::newRow("trail byte first") << one << (QByteArray("\x40") + sj("あ"));
    QTest::newRow("long vowel first") << one << sj("ーあ");
    QTest::newRow("empty line") << one << QByteArray();
    QTest::newRow("a bracket as number") << sj("「") << sj("やま」");
    QTest::newRow("two characters") << sj("１２") << sj("あ");
    QTest::newRow("a lone lead byte") << QByteArray("\x87") << QByteArray("\x40") + sj("い");
}

void TstTate::numberBeforeTheLine()
{
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, text);
    for (const SheetKind kind : {SheetKind::Test, SheetKind::Key, SheetKind::Reading, SheetKind::ReadingKey}) {
        for (const int y : {20, 400}) {
            auto draw = [&](auto &&tate) {
                RecordingCanvas canvas;
                canvas.setVisibleArea(QRect(0, 0, 300, 200));
                canvas.setFontHeight(14);
                tate(canvas);
                return QStringList(canvas.lines()) << u"state "_qs + canvas.state();
            };
            const QStringList joined = draw([&](Canvas &c) { Tate(c, 100, y, 28, number + text, true, kind); });
            const QStringList apart = draw([&](Canvas &c) { Tate(c, 100, y, 28, number, text, true, kind); });
            COMPARE_LINES(apart, joined.join(u'\n'));
        }
    }
}

void TstTate::turnedCharacters_data()
{
    QTest::addColumn<QByteArray>("ch");
    QTest::addColumn<bool>("turned");

    // Dashes, leaders, the wave dash, the equals sign and every bracket that is no markup.
    for (const char *ch : {"―", "—", "‐", "…", "‥", "〜", "～", "＝", "『", "』", "〔", "〕", "［", "］", "【", "】",
                           "〈", "〉", "《", "》", "｛", "｝", "（", "）"})
        QTest::newRow(ch) << sj(ch) << true;
    // Upright in vertical text as in horizontal, or placed by the column in its own way.
    for (const char *ch : {"ー", "｜", "‖", "・", "：", "“", "”", "‘", "’", "〝", "〟", "－", "「", "」", "＜", "＞", "、",
                           "。", "ぁ", "山", "１"})
        QTest::newRow(ch) << sj(ch) << false;
    // One-byte characters stay upright; ｰ is not ー.
    for (const char *ch : {"-", "=", "~", "(", "[", "\xB0", "\xA2"})
        QTest::newRow(qPrintable(u"byte "_qs + QString::number(static_cast<unsigned char>(ch[0]), 16))) << QByteArray(ch) << false;
    // A lead byte alone, and a trail byte of a turned character read on its own.
    QTest::newRow("lone lead byte") << QByteArray("\x81") << false;
    QTest::newRow("trail byte of 『") << QByteArray("\x77") << false;
}

void TstTate::turnedCharacters()
{
    QFETCH(QByteArray, ch);
    QFETCH(bool, turned);
    QCOMPARE(turnsInColumn(ch), turned);
    RecordingCanvas canvas;
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, 28, ch, false);
    const Mark mark = markOf(ch);
    if (mark != Mark::None && mark != Mark::LongVowel && mark != Mark::AnswerSeparator) {
        // Brackets and side marks, （ and ） among them, are markup wherever they stand: a
        // box, the close of one or a side line, never a character.
        const QString drawn = canvas.lines().join(u'\n');
        QVERIFY2(!drawn.contains(u"text") && !drawn.contains(u"turn"), qPrintable(drawn));
        return;
    }
    QCOMPARE(canvas.lines().size(), 1);
    QVERIFY2(canvas.lines().first().startsWith(turned ? u"turn 100,20 " : u"text "), qPrintable(canvas.lines().first()));
}

void TstTate::verticalForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<SheetKind>("kind");
    QTest::addColumn<QString>("expected");

    // A turned character keeps its cell: the column goes on below it as below any other.
    QTest::newRow("in the column") << sj("『あ』――…") << SheetKind::Test << uR"(
        turn 100,20 『; font System 14
        text 100,34 あ; font System 14
        turn 100,48 』; font System 14
        turn 100,62 ―; font System 14
        turn 100,76 ―; font System 14
        turn 100,90 …; font System 14)"_qs;
    QTest::newRow("ー stays a bar beside a dash") << sj("ー―") << SheetKind::Test << uR"(
        text 100,20 ｜; font System 14
        turn 100,34 ―; font System 14)"_qs;
    QTest::newRow("side line along a turned character") << sj("＜〜＞") << SheetKind::Test << uR"(
        turn 100,20 ～; font System 14
        line 114,20 114,34; pen #000000 w3 solid)"_qs;
    // A bracket just before a box, and a reading's dash, in the reading's font.
    QTest::newRow("around a box and in its reading") << sj("【「ア‐イ」】") << SheetKind::Test << uR"(
        turn 100,20 【; font System 14
        rect 93,34 121,62; pen #000000 w2 solid; brush #ffffff solid
        text 121,37 ア; font System 6
        turn 121,43 ‐; font System 6
        text 121,49 イ; font System 6
        turn 100,61 】; font System 14)"_qs;
    // An empty （） is a long box like any other, with nothing to turn.
    QTest::newRow("（） is a long box") << sj("（）＝") << SheetKind::Test << uR"(
        rect 93,20 121,87; pen #000000 w2 solid; brush #ffffff solid
        turn 100,87 ＝; font System 14)"_qs;
    // The key's answer is written as the column is.
    QTest::newRow("in a key's answer") << sj("「よ：四―」") << SheetKind::Key << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 よ; font System 6
        text 101,22 四; font System 12; color #c80000
        turn 101,34 ―; font System 12; color #c80000)"_qs;
    // On a reading test the answer stands in the column, its reading written in the key.
    QTest::newRow("in a reading test's answer") << sj("「よ：四―」") << SheetKind::ReadingKey << uR"(
        text 100,20 四; font System 14
        turn 100,34 ―; font System 14
        line 114,20 114,48; pen #000000 w1 solid
        line 117,20 117,48; pen #000000 w1 solid
        rect 119,20 136,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,27 よ; font System 13; color #c80000)"_qs;
}

void TstTate::verticalForms()
{
    QFETCH(QByteArray, text);
    QFETCH(SheetKind, kind);
    QFETCH(QString, expected);
    RecordingCanvas canvas;
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, 28, text, false, kind);
    COMPARE_LINES(canvas.lines(), expected);
}

QTEST_GUILESS_MAIN(TstTate)
#include "tst_tate.moc"
