// Answers in writing boxes: left out of the test sheet without a trace, written in red on a
// key, and turned into reading questions on a reading sheet.
#include "core/paintercanvas.h"
#include "sheet/sheetlayout.h"
#include "sheet/tate.h"
#include "tests/support/linediff.h"
#include "tests/support/recordingcanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace pelimo;
using pelimo::test::sj;

namespace {

// One line as the sheet draws it; `state` gets the settings the canvas is left with.
QStringList draw(const QByteArray &text, SheetKind kind, QString *state = nullptr)
{
    RecordingCanvas canvas;
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, 28, text, true, kind);
    if (state)
        *state = canvas.state();
    return canvas.lines();
}

// The same line on a real canvas, in an installed Japanese face.
QImage picture(const QByteArray &text, SheetKind kind)
{
    QImage image(160, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    canvas.setFontName(sj("ＭＳ 明朝"));
    canvas.setFontHeight(28);
    Tate(canvas, 60, 10, 56, text, true, kind);
    return image;
}

QImage sheetPicture(const QList<QByteArray> &questions, SheetKind kind)
{
    QImage image(882, 642, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    SheetContent content{questions, int(questions.size()), 3, sj("読みなさい"), sj("ＭＳ ゴシック"), sj("ＭＳ 明朝")};
    content.kind = kind;
    PaintStuff(canvas, 882, 642, sheetJob(content, true));
    return image;
}

int redPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
        }
    return n;
}

} // namespace

class TstTateAnswers : public QObject {
    Q_OBJECT

private slots:
    void furigana();
    void testSheetAsWithout_data();
    void testSheetAsWithout();
    void testSheetPicture();
    void key_data();
    void key();
    void keyShrinksLongAnswer();
    void reading_data();
    void reading();
    void sheetKinds();
    void readingAsked_data();
    void readingAsked();
};

void TstTateAnswers::testSheetAsWithout_data()
{
    QTest::addColumn<QByteArray>("withAnswers");
    QTest::addColumn<QByteArray>("without");

    QTest::newRow("square") << sj("「やま：山」に") << sj("「やま」に");
    QTest::newRow("long") << sj("（がっこう：学校）へ") << sj("（がっこう）へ");
    QTest::newRow("half-width") << sj("｢かわ:川｣で") << sj("｢かわ｣で");
    QTest::newRow("half-width long") << sj("(がっこう:学校)へ") << sj("(がっこう)へ");
    QTest::newRow("half-width separator, full-width box") << sj("「やま:山」") << sj("「やま」");
    QTest::newRow("no reading") << sj("「：山」い") << sj("「」い");
    QTest::newRow("empty answer") << sj("「やま：」い") << sj("「やま」い");
    QTest::newRow("two separators") << sj("「や：山：川」い") << sj("「や」い");
    // The answer runs to the first closing bracket of either kind, and that one closes.
    QTest::newRow("closed by the other kind") << sj("「やま：山）い") << sj("「やま）い");
    QTest::newRow("left open") << sj("あ「やま：山") << sj("あ「やま");
    QTest::newRow("left open, long") << sj("（がっこう：学校") << sj("（がっこう");
    // Opening brackets and side marks inside an answer are part of it and change nothing.
    QTest::newRow("brackets and side marks in the answer") << sj("「か：＜（学(<「」い＞") << sj("「か」い＞");
    QTest::newRow("side line around the box") << sj("＜あ「やま：山」い＞う") << sj("＜あ「やま」い＞う");
    QTest::newRow("two boxes") << sj("「ひ：日」「つき：月」") << sj("「ひ」「つき」");
    QTest::newRow("box inside a reading") << sj("「あ「い：井」う") << sj("「あ「い」う");
    // Outside a box the separator is text.
    QTest::newRow("separator outside a box") << sj("やま：山") << sj("やま：山");
}

void TstTateAnswers::testSheetAsWithout()
{
    QFETCH(QByteArray, withAnswers);
    QFETCH(QByteArray, without);
    QString state, stateWithout;
    const QStringList lines = draw(withAnswers, SheetKind::Test, &state);
    COMPARE_LINES(lines, draw(without, SheetKind::Test, &stateWithout).join(u'\n'));
    QCOMPARE(state, stateWithout);
    QCOMPARE(picture(withAnswers, SheetKind::Test), picture(without, SheetKind::Test));
    // The default kind is the test sheet.
    RecordingCanvas canvas;
    canvas.setFontHeight(14);
    Tate(canvas, 100, 20, 28, withAnswers, true);
    QCOMPARE(canvas.lines(), lines);
}

void TstTateAnswers::testSheetPicture()
{
    // The whole sheet, message included, pixel for pixel.
    const QList<QByteArray> with = {sj("「やま：山」に（のぼ：登）る"), sj("(がっこう:学校)へ｢い:行｣く"), sj("「かわ：川")};
    const QList<QByteArray> without = {sj("「やま」に（のぼ）る"), sj("(がっこう)へ｢い｣く"), sj("「かわ")};
    const QImage image = sheetPicture(with, SheetKind::Test);
    QCOMPARE(image, sheetPicture(without, SheetKind::Test));
    QCOMPARE(redPixels(image), 0);
    // A key of the same is not the same picture, and it has red in it.
    QVERIFY(redPixels(sheetPicture(with, SheetKind::Key)) > 100);
}

void TstTateAnswers::key_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    // Square box 28, inside it 2 clear of the outline each way: one character 22 high
    // (80% of the cell), centred on the box's middle line x = 107. The answer takes the place
    // of the guide lines, and goes in once the rest of the column is drawn.
    QTest::newRow("square") << sj("「やま：山」に") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 や; font System 6
        text 121,29 ま; font System 6
        text 100,47 に; font System 14
        text 96,23 山; font System 22; color #c80000)"_qs;
    // Two characters share the 24 inside: 12 each.
    QTest::newRow("two in a square box") << sj("「てんき：天気」") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 て; font System 6
        text 121,29 ん; font System 6
        text 121,35 き; font System 6
        text 101,22 天; font System 12; color #c80000
        text 101,34 気; font System 12; color #c80000)"_qs;
    // Long box 67: two characters of 22, centred in its 63 inside.
    QTest::newRow("long, half-width") << sj("(がく:学校)") << uR"(
        rect 93,20 121,87; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 が; font System 6
        text 121,29 く; font System 6
        text 96,31 学; font System 22; color #c80000
        text 96,53 校; font System 22; color #c80000)"_qs;
    // Brackets and side marks in an answer draw nothing; ー stands upright as ｜.
    QTest::newRow("marks in the answer") << sj("「か：＜ー(＞」") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 か; font System 6
        text 96,23 ｜; font System 22; color #c80000)"_qs;
    QTest::newRow("left open") << sj("「や：山") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,23 や; font System 6
        text 96,23 山; font System 22; color #c80000)"_qs;
    // Without an answer, or with an empty one, the box stays empty; outside a box the
    // separator is text, in black.
    QTest::newRow("no answer") << sj("「や」：山") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        text 121,23 や; font System 6
        text 100,47 ：; font System 14
        text 100,61 山; font System 14)"_qs;
    QTest::newRow("empty answer") << sj("「や：」") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        text 121,23 や; font System 6)"_qs;
}

void TstTateAnswers::key()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QString state;
    COMPARE_LINES(draw(text, SheetKind::Key, &state), expected);
    // Black again afterwards, in the height the test sheet leaves.
    QString testState;
    draw(text, SheetKind::Test, &testState);
    QCOMPARE(state, testState);
}

void TstTateAnswers::keyShrinksLongAnswer()
{
    // Ten characters in a square box: 2 each, centred in the 24 within the outline.
    const QStringList lines = draw(sj("「よ：一二三四五六七八九十」"), SheetKind::Key);
    const QStringList answer = lines.filter(u"color #c80000"_qs);
    QCOMPARE(answer.size(), 10);
    QCOMPARE(answer.first(), u"text 106,24 一; font System 2; color #c80000"_qs);
    QCOMPARE(answer.last(), u"text 106,42 十; font System 2; color #c80000"_qs);
}

void TstTateAnswers::reading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("readingKey");

    // The answer as text of the line; a double side line at its right (x = 100 + 14 and 3
    // on), and 2 further on a box 17 wide (0.6 of the cell of 28) and 17 high for each kana
    // of the reading, 2 more for its outline. The text that follows runs on beside the box.
    // A key writes the reading in red, at 4/5 of the box's width.
    QTest::newRow("square") << sj("「やま：山」に") << uR"(
        text 100,20 山; font System 14
        line 114,20 114,34; pen #000000 w1 solid
        line 117,20 117,34; pen #000000 w1 solid
        rect 119,20 136,56; pen #000000 w2 solid; brush #ffffff solid
        text 100,34 に; font System 14)"_qs
        << uR"(
        text 100,20 山; font System 14
        line 114,20 114,34; pen #000000 w1 solid
        line 117,20 117,34; pen #000000 w1 solid
        rect 119,20 136,56; pen #000000 w2 solid; brush #ffffff solid
        text 121,25 や; font System 13; color #c80000
        text 121,38 ま; font System 13; color #c80000
        text 100,34 に; font System 14)"_qs;
    // A long box the same: the answer is longer than the reading needs, and sets the length.
    // The reading is centred.
    QTest::newRow("long, half-width") << sj("(か:学校)") << uR"(
        text 100,20 学; font System 14
        text 100,34 校; font System 14
        line 114,20 114,48; pen #000000 w1 solid
        line 117,20 117,48; pen #000000 w1 solid
        rect 119,20 136,48; pen #000000 w2 solid; brush #ffffff solid)"_qs
        << uR"(
        text 100,20 学; font System 14
        text 100,34 校; font System 14
        line 114,20 114,48; pen #000000 w1 solid
        line 117,20 117,48; pen #000000 w1 solid
        rect 119,20 136,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,27 か; font System 13; color #c80000)"_qs;
    // Shown as text outside a box: small kana and ー as everywhere in the line.
    QTest::newRow("kana in the answer") << sj("「ら：ラー」") << uR"(
        text 100,20 ラ; font System 14
        text 100,34 ｜; font System 14
        line 114,20 114,48; pen #000000 w1 solid
        line 117,20 117,48; pen #000000 w1 solid
        rect 119,20 136,48; pen #000000 w2 solid; brush #ffffff solid)"_qs
        << uR"(
        text 100,20 ラ; font System 14
        text 100,34 ｜; font System 14
        line 114,20 114,48; pen #000000 w1 solid
        line 117,20 117,48; pen #000000 w1 solid
        rect 119,20 136,48; pen #000000 w2 solid; brush #ffffff solid
        text 121,27 ら; font System 13; color #c80000)"_qs;
    // A reading far longer than its answer: the box runs on beside the text that follows,
    // which is not pushed apart.
    QTest::newRow("long reading") << sj("「しょうがっこう：小」に") << uR"(
        text 100,20 小; font System 14
        line 114,20 114,34; pen #000000 w1 solid
        line 117,20 117,34; pen #000000 w1 solid
        rect 119,20 136,141; pen #000000 w2 solid; brush #ffffff solid
        text 100,34 に; font System 14)"_qs
        << uR"(
        text 100,20 小; font System 14
        line 114,20 114,34; pen #000000 w1 solid
        line 117,20 117,34; pen #000000 w1 solid
        rect 119,20 136,141; pen #000000 w2 solid; brush #ffffff solid
        text 121,35 し; font System 13; color #c80000
        text 124,45 ょ; font System 13; color #c80000
        text 121,61 う; font System 13; color #c80000
        text 121,74 が; font System 13; color #c80000
        text 124,84 っ; font System 13; color #c80000
        text 121,100 こ; font System 13; color #c80000
        text 121,113 う; font System 13; color #c80000
        text 100,34 に; font System 14)"_qs;
    // A second answer that would meet the first one's box starts 3 below it (56 + 28/8),
    // and so does a writing box; text between them stays where it is.
    QTest::newRow("answer after a reading box") << sj("「やま：山」に「かわ：川」") << uR"(
        text 100,20 山; font System 14
        line 114,20 114,34; pen #000000 w1 solid
        line 117,20 117,34; pen #000000 w1 solid
        rect 119,20 136,56; pen #000000 w2 solid; brush #ffffff solid
        text 100,34 に; font System 14
        text 100,59 川; font System 14
        line 114,59 114,73; pen #000000 w1 solid
        line 117,59 117,73; pen #000000 w1 solid
        rect 119,59 136,95; pen #000000 w2 solid; brush #ffffff solid)"_qs
        << QString();
    QTest::newRow("writing box after a reading box") << sj("「やま：山」「か」") << uR"(
        text 100,20 山; font System 14
        line 114,20 114,34; pen #000000 w1 solid
        line 117,20 117,34; pen #000000 w1 solid
        rect 119,20 136,56; pen #000000 w2 solid; brush #ffffff solid
        rect 93,59 121,87; pen #000000 w2 solid; brush #ffffff solid
        line 107,59 107,87; pen #000000 w1 dot
        line 93,73 121,73; pen #000000 w1 dot
        text 121,62 か; font System 6)"_qs
        << QString();
    // A box without an answer is the test sheet's, on both; so is one whose answer is
    // nothing but markup.
    QTest::newRow("answer of markup only") << sj("「つ：＜」") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        text 121,23 つ; font System 6)"_qs
        << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        text 121,23 つ; font System 6)"_qs;
    QTest::newRow("no answer") << sj("「つき」") << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        text 121,23 つ; font System 6
        text 121,29 き; font System 6)"_qs
        << uR"(
        rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff solid
        line 107,20 107,48; pen #000000 w1 dot
        line 93,34 121,34; pen #000000 w1 dot
        text 121,23 つ; font System 6
        text 121,29 き; font System 6)"_qs;
}

void TstTateAnswers::reading()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reading);
    QFETCH(QString, readingKey);
    QString state, keyState;
    COMPARE_LINES(draw(text, SheetKind::Reading, &state), reading);
    // A row without a key's lines is about where things go, which the key shares.
    if (readingKey.isEmpty())
        return;
    COMPARE_LINES(draw(text, SheetKind::ReadingKey, &keyState), readingKey);
    // Black text again, the line's own font height: the next call draws as ever.
    QVERIFY2(!keyState.contains(u"color"_qs), qPrintable(keyState));
    QVERIFY2(keyState.contains(u"font System 14;"_qs), qPrintable(keyState));
}

void TstTateAnswers::sheetKinds()
{
    // Every kind draws the reading sheet's answers and the key's red where they belong, on
    // a real canvas too: the key and the reading key have red, the others none.
    const QList<QByteArray> questions = {sj("「やま：山」に（のぼ：登）る")};
    QCOMPARE(redPixels(sheetPicture(questions, SheetKind::Reading)), 0);
    QVERIFY(redPixels(sheetPicture(questions, SheetKind::ReadingKey)) > 50);
    QVERIFY(sheetPicture(questions, SheetKind::Reading) != sheetPicture(questions, SheetKind::Test));
}

// A box whose separator is ＝ or = asks for the reading of its answer on every sheet: the test
// sheet draws it as the reading sheet of the same box with ： does, the key as the reading key;
// the line's other boxes stay as the test and the key draw them.
void TstTateAnswers::readingAsked_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("asReading");  // a line whose reading sheet and key it is
    QTest::addColumn<bool>("keyToo");
    QTest::newRow("square") << sj("「やま＝山」に") << sj("「やま：山」に") << true;
    QTest::newRow("long, half-width") << sj("(がっこう=学校)へ") << sj("(がっこう:学校)へ") << true;
    QTest::newRow("beside a writing box") << sj("「やま＝山」に「のぼ」る") << sj("「やま：山」に「のぼ」る") << true;
    QTest::newRow("left open") << sj("あ「やま＝山") << sj("あ「やま：山") << true;
    QTest::newRow("empty answer: a writing box") << sj("「やま＝」に") << sj("「やま」に") << false;
    QTest::newRow("＝ outside a box is text") << sj("１＋１＝２") << sj("１＋１＝２") << true;
}

void TstTateAnswers::readingAsked()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, asReading);
    QFETCH(bool, keyToo);
    QString state, expectedState;
    COMPARE_LINES(draw(text, SheetKind::Test, &state), draw(asReading, SheetKind::Reading, &expectedState).join(u'\n'));
    QCOMPARE(state, expectedState);
    COMPARE_LINES(draw(text, SheetKind::Reading), draw(asReading, SheetKind::Reading).join(u'\n'));
    if (keyToo) {
        COMPARE_LINES(draw(text, SheetKind::Key, &state), draw(asReading, SheetKind::ReadingKey, &expectedState).join(u'\n'));
        QCOMPARE(state, expectedState);
    }
}

// Furigana: the reading beside the characters it names, small as a box's reading, and nothing
// else of the column moved.
void TstTateAnswers::furigana()
{
    RecordingCanvas plain, withRuby;
    plain.setFontHeight(18);
    withRuby.setFontHeight(18);
    // 晴れた「やま」へ東京: は over 晴 (bytes 0-2), とうきょう over 東京 (after the box).
    const QByteArray text = sj("晴れた「やま」へ東京");
    const qsizetype tokyo = text.indexOf(sj("東京"));
    Tate(plain, 100, 20, 28, text, true, SheetKind::Test);
    Tate(withRuby, 100, 20, 28, text, true, SheetKind::Test,
         {{0, 2, sj("は")}, {tokyo, tokyo + 4, sj("とうきょう")}});
    QStringList added = withRuby.lines();
    for (const QString &line : plain.lines())
        QVERIFY2(added.removeOne(line), qPrintable(line));
    // 晴 is 18 high and wide at (100, 20): は beside it at 18 × 4/9 = 8, centred on its height.
    QCOMPARE(added.first(), u"text 119,25 は; font System 8"_qs);
    // Five kana in the 36 of 東京: shrunk to 7 each, centred, from the top of 東 (the 1 left
    // over halves to 0).
    const QString tokyoTop = plain.lines().filter(u" 東;"_qs).first().section(u' ', 1, 1).section(u',', 1, 1);
    QCOMPARE(added.size(), 6);
    QCOMPARE(added[1].section(u' ', 1, 1).section(u',', 1, 1).toInt(), tokyoTop.toInt());
    for (const QString &kana : added.mid(1))
        QVERIFY2(kana.endsWith(u"; font System 7"_qs), qPrintable(kana));
    // The state the column leaves is the same.
    QCOMPARE(withRuby.state(), plain.state());
}

QTEST_MAIN(TstTateAnswers)
#include "tst_tate_answers.moc"
