// The sheet layout, through the recording canvas.
#include "output/pdfpage.h"
#include "sheet/sheetlayout.h"
#include "tests/support/linediff.h"
#include "tests/support/recordingcanvas.h"

#include <QPageLayout>
#include <QRegularExpression>
#include <QTest>
#include <climits>

using namespace pelimo;
using pelimo::test::sj;

namespace {

struct Sheet {
    QList<QByteArray> questions;
    int count = 0;
    int number = 1;
    QByteArray message = sj("問");
    QByteArray messageFont = sj("ＭＳ ゴシック");
    QByteArray questionFont = sj("ＭＳ 明朝");
    SheetKind kind = SheetKind::Test;
    bool labels = false;
    std::optional<SheetFrame> nameFrame;  // in place of the layout's upper frame

    // The recorded drawing calls; `state` gets the settings the canvas is left with.
    QStringList paint(int width, int height, QString *state = nullptr) const
    {
        RecordingCanvas canvas;
        const SheetContent content{questions, count, number, message, messageFont, questionFont, kind};
        SheetJob job = sheetJob(content, false);
        job.labels = labels;
        if (nameFrame && job.layout)
            job.layout->upper = *nameFrame;
        PaintStuff(canvas, width, height, job);
        if (state)
            *state = canvas.state();
        return canvas.lines();
    }
};

Sheet sheetOf(int count, const QByteArray &first = QByteArray())
{
    Sheet s;
    for (int i = 0; i < count; ++i)
        s.questions << (i == 0 ? first : QByteArray());
    s.count = count;
    return s;
}

// What a recording says about the layout, in a form a table row can state.
struct Layout {
    QStringList frames;      // the rectangles filled white after the background
    QString message;         // "height@x" of the message's first character
    QString label;           // "height@x,y text"
    int questionHeight = 0;
    int cell = 0;            // side of the first question's box
    QList<int> columns;      // x of each circled number
    QString messageBox;      // "x1,y1 x2,y2" of the message's first box
};

Layout parse(const QStringList &lines)
{
    static const QRegularExpression text(u"^text (-?\\d+),(-?\\d+) (.*); font .* (-?\\d+)$"_qs);
    static const QRegularExpression rect(u"^rect ((-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+)); pen .*; brush #\\w+ (\\w+)$"_qs);
    Layout l;
    bool labelSeen = false;  // the message comes before the sheet number, the questions after
    for (qsizetype i = 1; i < lines.size(); ++i) {  // after the background
        const QString &line = lines[i];
        const QRegularExpressionMatch r = rect.match(line);
        if (r.hasMatch() && r.captured(6) == u"solid")
            l.frames << r.captured(1);
        else if (r.hasMatch() && !labelSeen && l.messageBox.isEmpty())
            l.messageBox = r.captured(1);
        else if (r.hasMatch() && labelSeen && !l.cell)
            l.cell = r.captured(5).toInt() - r.captured(3).toInt();
        const QRegularExpressionMatch t = text.match(line);
        if (!t.hasMatch())
            continue;
        const QString s = t.captured(3);
        const QString height = t.captured(4);
        if (s.startsWith(u"No.")) {
            l.label = QStringLiteral("%1@%2,%3 %4").arg(height, t.captured(1), t.captured(2), s);
            labelSeen = true;
        } else if (!labelSeen && l.message.isEmpty()) {
            l.message = QStringLiteral("%1@%2").arg(height, t.captured(1));
        } else if (labelSeen && QStringView(u"①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳").contains(s)) {
            l.columns << t.captured(1).toInt();
            l.questionHeight = height.toInt();
        }
    }
    return l;
}

} // namespace

class TstSheetLayout : public QObject {
    Q_OBJECT

private slots:
    void previewExample();
    void printingExample();
    void bands_data();
    void bands();
    void scale_data();
    void scale();
    void scaledRounding_data();
    void scaledRounding();
    void emptySheet();
    void printNumberLabel_data();
    void printNumberLabel();
    void messageWithMarkup();
    void messageAndQuestionsTurnTheirBrackets();
    void circledNumbers();
    void boxLeftOpenStaysOnItsLine_data();
    void boxLeftOpenStaysOnItsLine();
    void keyMark_data();
    void keyMark();
    void kindReachesQuestionsOnly();
    void readingBoxes_data();
    void readingBoxes();
    void readingColumnsClearTheMessage_data();
    void readingColumnsClearTheMessage();
    void frameLabels_data();
    void frameLabels();
};

void TstSheetLayout::previewExample()
{
    Sheet s = sheetOf(10);
    s.questions[0] = sj("あ");
    QString state;
    COMPARE_LINES(s.paint(441, 321, &state), R"(
        rect 0,0 440,320; pen #ffffff w1 solid; brush #ffffff solid
        rect 410,90 440,270; pen #000000 w2 solid; brush #ffffff solid
        rect 410,272 440,302; pen #000000 w2 solid; brush #ffffff solid
        text 385,28 問; font ＭＳ ゴシック 12
        text 420,18 No.1; font ＭＳ 明朝 6
        text 350,28 ①; font ＭＳ 明朝 14
        text 350,42 あ; font ＭＳ 明朝 14
        text 313,28 ②; font ＭＳ 明朝 14
        text 276,28 ③; font ＭＳ 明朝 14
        text 239,28 ④; font ＭＳ 明朝 14
        text 202,28 ⑤; font ＭＳ 明朝 14
        text 165,28 ⑥; font ＭＳ 明朝 14
        text 128,28 ⑦; font ＭＳ 明朝 14
        text 91,28 ⑧; font ＭＳ 明朝 14
        text 54,28 ⑨; font ＭＳ 明朝 14
        text 17,28 ⑩; font ＭＳ 明朝 14
    )");
    QCOMPARE(state, u"pen #000000 w1 solid; brush #ffffff clear; font ＭＳ 明朝 14; at 0,0"_qs);
    QCOMPARE(sheetScale(441, 321), 1.0f);
}

void TstSheetLayout::printingExample()
{
    Sheet s = sheetOf(10, sj("「」"));
    s.message = sj("「」問");
    const QStringList lines = s.paint(990, 700);
    QCOMPARE(sheetScale(990, 700), 2.1806853f);
    QCOMPARE(lines[0], u"rect 0,0 960,698; pen #ffffff w1 solid; brush #ffffff solid"_qs);
    const Layout l = parse(lines);
    QCOMPARE(l.frames, (QStringList{u"894,196 960,589"_qs, u"894,593 960,659"_qs}));
    // The message's box: centre 840 + 26 / 2, side Scaled(10) = 22, from y = 61; the message
    // in height 26 after it.
    QCOMPARE(l.messageBox, u"842,61 864,83"_qs);
    QCOMPARE(l.message, u"26@840"_qs);
    QCOMPARE(l.label, u"13@916,39 No.1"_qs);
    QCOMPARE(l.questionHeight, 31);
    QCOMPARE(l.cell, 61);
    QList<int> columns;
    for (int i = 0; i < 10; ++i)
        columns << 763 - 81 * i;
    QCOMPARE(l.columns, columns);
    QCOMPARE(l.columns.last(), 34);
}

void TstSheetLayout::bands_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("questionHeight");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("lastColumn");

    // The last column: (L - W*N) div (N-1) + W pitch, W = question height in this font.
    QTest::newRow("1") << 1 << "410,90 440,270" << "410,272 440,302" << "12@385" << "6@420,18 No.1" << 14 << 28 << 350;
    QTest::newRow("10") << 10 << "410,90 440,270" << "410,272 440,302" << "12@385" << "6@420,18 No.1" << 14 << 28 << 17;
    QTest::newRow("11") << 11 << "415,90 440,270" << "415,272 440,302" << "10@400" << "5@425,18 No.1" << 12 << 22 << 12 + (375 - 132) % 10;
    QTest::newRow("12") << 12 << "415,90 440,270" << "415,272 440,302" << "10@400" << "5@425,18 No.1" << 12 << 22 << 12 + (375 - 144) % 11;
    QTest::newRow("13") << 13 << "418,95 440,270" << "418,272 440,300" << "10@400" << "5@425,18 No.1" << 10 << 20 << 10 + (375 - 130) % 12;
    QTest::newRow("15") << 15 << "418,95 440,270" << "418,272 440,300" << "10@400" << "5@425,18 No.1" << 10 << 20 << 10 + (375 - 150) % 14;
    QTest::newRow("16") << 16 << "420,100 440,270" << "420,272 440,295" << "8@402" << "3@430,18 No.1" << 8 << 14 << 8 + (378 - 128) % 15;
    QTest::newRow("17") << 17 << "420,100 440,270" << "420,272 440,295" << "8@402" << "3@430,18 No.1" << 8 << 14 << 8 + (378 - 136) % 16;
    QTest::newRow("18") << 18 << "420,120 440,270" << "420,272 440,290" << "6@400" << "3@430,18 No.1" << 7 << 13 << 7 + (380 - 126) % 17;
    QTest::newRow("20") << 20 << "420,120 440,270" << "420,272 440,290" << "6@400" << "3@430,18 No.1" << 7 << 13 << 7 + (380 - 140) % 19;
}

void TstSheetLayout::bands()
{
    QFETCH(int, count);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QFETCH(QString, message);
    QFETCH(QString, label);
    QFETCH(int, questionHeight);
    QFETCH(int, cell);
    QFETCH(int, lastColumn);

    const Layout l = parse(sheetOf(count, sj("「」")).paint(441, 321));
    QCOMPARE(l.frames, (QStringList{upper, lower}));
    QCOMPARE(l.message, message);
    QCOMPARE(l.label, label);
    QCOMPARE(l.questionHeight, questionHeight);
    QCOMPARE(l.cell, cell);
    QCOMPARE(l.columns.size(), count);
    QCOMPARE(l.columns.last(), lastColumn);

    // What the markup checker is told agrees with what was drawn (at scale 1).
    const std::optional<QuestionColumns> columns = questionColumns(count);
    QVERIFY(columns);
    QCOMPARE(columns->fontHeight, questionHeight);
    QCOMPARE(columns->cell, cell);
    QCOMPARE(columns->left, l.columns.first());
    QCOMPARE(columns->top, 28);
}

void TstSheetLayout::scale_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QString>("background");

    QTest::newRow("width 0 ignores the height") << 0 << 5000 << 1.0f << "rect 0,0 440,320";
    QTest::newRow("negative width") << -7 << 100 << 1.0f << "rect 0,0 440,320";
    QTest::newRow("exactly twice") << 882 << 642 << 2.0f << "rect 0,0 880,640";
    // A wide page follows the height and leaves a strip at the right; a tall one the width.
    QTest::newRow("wide page") << 3000 << 642 << 2.0f << "rect 0,0 880,640";
    QTest::newRow("tall page") << 882 << 3000 << 2.0f << "rect 0,0 880,640";
}

void TstSheetLayout::scale()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, scale);
    QFETCH(QString, background);

    const QStringList lines = sheetOf(10, sj("「」")).paint(width, height);
    QCOMPARE(sheetScale(width, height), scale);
    QCOMPARE(lines[0].section(u';', 0, 0), background);
    if (scale == 2.0f) {
        const Layout l = parse(lines);
        QCOMPARE(l.frames, (QStringList{u"820,180 880,540"_qs, u"820,544 880,604"_qs}));
        QCOMPARE(l.cell, 56);
        QCOMPARE(l.questionHeight, 28);
        QCOMPARE(l.columns.first(), 700);
        // Pen widths are device pixels: the frames stay 2 wide, the box too.
        const QStringList rects = lines.filter(QRegularExpression(u"^rect "_qs)).mid(1);
        QCOMPARE(rects.size(), 3);
        for (const QString &rect : rects)
            QVERIFY2(rect.contains(u"; pen #000000 w2 solid;"_qs), qPrintable(rect));
    }
}

void TstSheetLayout::scaledRounding_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<double>("units");
    QTest::addColumn<int>("pixels");

    // To the nearest, halves to the even neighbour.
    QTest::newRow("2.5") << 1.0f << 2.5 << 2;
    QTest::newRow("3.5") << 1.0f << 3.5 << 4;
    QTest::newRow("-2.5") << 1.0f << -2.5 << -2;
    QTest::newRow("half a unit at 1") << 2.0f << 0.25 << 0;
    QTest::newRow("one and a half") << 2.0f << 0.75 << 2;
    QTest::newRow("message height on a page") << 2.1806853f << 12.0 << 26;
    // Absurd pages saturate rather than overflow.
    QTest::newRow("too large") << 1e9f << 1e9 << INT_MAX;
    QTest::newRow("too small") << 1e9f << -1e9 << INT_MIN;
}

void TstSheetLayout::scaledRounding()
{
    QFETCH(float, scale);
    QFETCH(double, units);
    QFETCH(int, pixels);
    QCOMPARE(Scaled(scale, units), pixels);
}

void TstSheetLayout::emptySheet()
{
    QVERIFY(!questionColumns(0));
    QVERIFY(!questionColumns(21));
    QVERIFY(!questionColumns(-1));
    QString state;
    COMPARE_LINES(sheetOf(0).paint(441, 321, &state), R"(
        rect 0,0 440,320; pen #ffffff w1 solid; brush #ffffff solid
    )");
    QCOMPARE(state, u"pen #ffffff w1 solid; brush #ffffff solid; font System 13; at 0,0"_qs);
}

void TstSheetLayout::printNumberLabel_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");
    QTest::newRow("12") << 12 << "No.12";
    QTest::newRow("0") << 0 << "No.0";
    QTest::newRow("-3") << -3 << "No.-3";
    QTest::newRow("lowest") << int(-2147483647 - 1) << "No.-2147483648";
}

void TstSheetLayout::printNumberLabel()
{
    QFETCH(int, number);
    QFETCH(QString, label);
    Sheet s = sheetOf(3);
    s.number = number;
    QCOMPARE(parse(s.paint(441, 321)).label, u"6@420,18 "_qs + label);
}

void TstSheetLayout::messageWithMarkup()
{
    // The message's boxes are Scaled(10) on a side in every band.
    for (int count : {1, 12, 20}) {
        Sheet s = sheetOf(count);
        s.message = sj("「」");
        const QStringList box = parse(s.paint(882, 642)).messageBox.split(u' ');
        QCOMPARE(box.size(), 2);
        const QStringList from = box[0].split(u','), to = box[1].split(u',');
        QCOMPARE(to[0].toInt() - from[0].toInt(), 20);
        QCOMPARE(to[1].toInt() - from[1].toInt(), 20);
    }
}

void TstSheetLayout::messageAndQuestionsTurnTheirBrackets()
{
    // The message column is vertical text like a question's: its brackets and dashes turn in
    // their cells, as the question's do after the circled number; the sheet number does not.
    Sheet s = sheetOf(1, sj("〔う〕"));
    s.message = sj("『問』―");
    QStringList lines = s.paint(441, 321);
    lines.removeIf([](const QString &line) { return line.startsWith(u"rect "); });
    COMPARE_LINES(lines, R"(
        turn 385,28 『; font ＭＳ ゴシック 12
        text 385,40 問; font ＭＳ ゴシック 12
        turn 385,52 』; font ＭＳ ゴシック 12
        turn 385,64 ―; font ＭＳ ゴシック 12
        text 420,18 No.1; font ＭＳ 明朝 6
        text 350,28 ①; font ＭＳ 明朝 14
        turn 350,42 〔; font ＭＳ 明朝 14
        text 350,56 う; font ＭＳ 明朝 14
        turn 350,70 〕; font ＭＳ 明朝 14
    )");
}

void TstSheetLayout::circledNumbers()
{
    QCOMPARE(circledNumber(1), QByteArray("\x87\x40"));
    QCOMPARE(circledNumber(20), QByteArray("\x87\x53"));
    QCOMPARE(sjis::toUnicode(circledNumber(20)), u"⑳"_qs);
}

void TstSheetLayout::boxLeftOpenStaysOnItsLine_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("「 left open") << sj("ふじ「さん");
    QTest::newRow("（ left open") << sj("（がっこう");
    QTest::newRow("「 left open in a box") << sj("「ふ「じ」さん");
}

// A box left open on the second line draws the rest of that line small; the questions after
// it are drawn in the question font, as the first is.
void TstSheetLayout::boxLeftOpenStaysOnItsLine()
{
    QFETCH(QByteArray, second);
    Sheet s = sheetOf(5);
    s.questions = {sj("山"), second, sj("川"), sj("海"), sj("空")};
    const QString numbers = u"①③④⑤"_qs;
    QStringList fonts;
    for (const QString &line : s.paint(kSheetWidth, kSheetHeight)) {
        static const QRegularExpression text(u"^text \\S+ (\\S); font .* (\\d+)$"_qs);
        if (const auto m = text.match(line); m.hasMatch() && numbers.contains(m.captured(1)))
            fonts << m.captured(2);
    }
    QCOMPARE(fonts.size(), 4);
    QCOMPARE(fonts, QStringList(4, fonts.first()));
}

void TstSheetLayout::keyMark_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("frame");

    // Left of the number, its bottom level with the number's, a quarter taller than the
    // questions' characters (14 in the first band, 12, 7), in a black frame that reads on a
    // copy without the red.
    QTest::newRow("key, 1") << 1 << int(SheetKind::Key) << "text 379,6 解答; font ＭＳ 明朝 18; color #c80000"
                            << "rect 377,4 417,26; pen #000000 w2 solid; brush #ffffff clear";
    QTest::newRow("reading key, 1") << 1 << int(SheetKind::ReadingKey)
                                    << "text 379,6 解答; font ＭＳ 明朝 18; color #c80000"
                                    << "rect 377,4 417,26; pen #000000 w2 solid; brush #ffffff clear";
    QTest::newRow("key, 12") << 12 << int(SheetKind::Key) << "text 390,8 解答; font ＭＳ 明朝 15; color #c80000"
                             << "rect 388,6 422,25; pen #000000 w2 solid; brush #ffffff clear";
    QTest::newRow("key, 20") << 20 << int(SheetKind::Key) << "text 407,12 解答; font ＭＳ 明朝 9; color #c80000"
                             << "rect 405,10 427,23; pen #000000 w2 solid; brush #ffffff clear";
    QTest::newRow("test") << 10 << int(SheetKind::Test) << "" << "";
    QTest::newRow("reading") << 10 << int(SheetKind::Reading) << "" << "";
}

void TstSheetLayout::keyMark()
{
    QFETCH(int, count);
    QFETCH(int, kind);
    QFETCH(QString, mark);
    QFETCH(QString, frame);
    Sheet s = sheetOf(count, sj("「や：山」"));
    s.kind = SheetKind(kind);
    s.message = sj("「問」の字");
    QString state;
    const QStringList lines = s.paint(441, 321, &state);
    const QStringList marks = lines.filter(u"解答"_qs);
    QCOMPARE(marks, mark.isEmpty() ? QStringList() : QStringList{mark});
    QVERIFY2(!state.contains(u"color"_qs), qPrintable(state));
    if (mark.isEmpty())
        return;
    QCOMPARE(lines.value(lines.indexOf(mark) + 1), frame);

    // At least 1.2 times as high as a question's characters.
    const int questionHeight = questionColumns(count)->fontHeight;
    static const QRegularExpression height(u"font ＭＳ 明朝 (\\d+);"_qs);
    QVERIFY(height.match(mark).captured(1).toInt() >= 1.2 * questionHeight);

    // It overlaps nothing else drawn, by the recording canvas's measure: a two-byte
    // character as wide as high, a one-byte one half as wide.
    static const QRegularExpression text(u"^text (-?\\d+),(-?\\d+) (.*); font .* (\\d+)(; color .*)?$"_qs);
    static const QRegularExpression rect(u"^rect (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+);"_qs);
    auto extent = [](const QString &line) {
        if (const QRegularExpressionMatch t = text.match(line); t.hasMatch()) {
            const int h = t.captured(4).toInt();
            const QByteArray bytes = sjis::encode(t.captured(3));
            int w = 0;
            for (qsizetype i = 0; i < bytes.size(); i += sjis::charLength(bytes, i))
                w += sjis::isLeadByte(static_cast<unsigned char>(bytes[i])) ? h : h / 2;
            return QRect(t.captured(1).toInt(), t.captured(2).toInt(), w, h);
        }
        const QRegularExpressionMatch r = rect.match(line);
        return r.hasMatch() ? QRect(QPoint(r.captured(1).toInt(), r.captured(2).toInt()),
                                    QPoint(r.captured(3).toInt() - 1, r.captured(4).toInt() - 1))
                            : QRect();
    };
    const QRect markArea = extent(frame);
    QVERIFY(extent(frame).contains(extent(mark)));
    for (const QString &line : lines.mid(1)) {  // after the background
        if (line != mark && line != frame)
            QVERIFY2(!extent(line).intersects(markArea), qPrintable(line));
    }
}

void TstSheetLayout::kindReachesQuestionsOnly()
{
    // The key writes the questions' answers; the message is always drawn as on the test.
    Sheet s = sheetOf(2, sj("「や：山」"));
    s.message = sj("「も：問」");
    s.kind = SheetKind::Key;
    const QStringList answers = s.paint(441, 321).filter(u"; color #c80000"_qs);
    QCOMPARE(answers.size(), 2);
    QVERIFY2(answers.last().contains(u" 山; font ＭＳ 明朝 22;"_qs), qPrintable(answers.last()));
}

void TstSheetLayout::readingBoxes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("cellMm");     // the writing box of the writing test
    QTest::addColumn<double>("widthMm");    // the reading box of the reading test
    QTest::addColumn<double>("heightMm");   // for the four kana of ぼうえき

    // Measured on the page of a PDF.
    QTest::newRow("A4, 10") << 10 << int(QPageSize::A4) << 17.10 << 10.33 << 41.49;
    QTest::newRow("A4, 12") << 12 << int(QPageSize::A4) << 13.55 << 8.13 << 32.68;
    QTest::newRow("A4, 15") << 15 << int(QPageSize::A4) << 12.19 << 7.37 << 29.63;
    QTest::newRow("A4, 20") << 20 << int(QPageSize::A4) << 7.96 << 4.83 << 19.47;
    QTest::newRow("B4, 10") << 10 << int(QPageSize::JisB4) << 21.34 << 12.87 << 51.65;
    QTest::newRow("B4, 12") << 12 << int(QPageSize::JisB4) << 16.76 << 10.08 << 40.47;
    QTest::newRow("B4, 15") << 15 << int(QPageSize::JisB4) << 15.24 << 9.14 << 36.75;
    QTest::newRow("B4, 20") << 20 << int(QPageSize::JisB4) << 9.82 << 6.01 << 24.21;
}

// A reading box is big enough for a child's hand: 0.6 of the writing box wide and 0.6 of
// one high for each kana, measured in millimetres on the page from the recorded calls.
void TstSheetLayout::readingBoxes()
{
    QFETCH(int, count);
    QFETCH(int, page);
    QFETCH(double, cellMm);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    const QSize area = pdfPageArea(QPageSize::PageSizeId(page));
    const auto mm = [](int pixels) { return pixels * 25.4 / kPdfResolution; };
    static const QRegularExpression rect(u"^rect (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+); pen #000000 w2 solid; brush #ffffff clear$"_qs);
    // The first box of the first column: the rectangles before it are the frames, filled white.
    auto firstBox = [&](SheetKind kind) {
        Sheet s;
        for (int i = 0; i < count; ++i)
            s.questions << sj("「ぼうえき：貿易」の国");
        s.count = count;
        s.kind = kind;
        s.message = sj("よみ");
        for (const QString &line : s.paint(area.width(), area.height())) {
            if (const QRegularExpressionMatch r = rect.match(line); r.hasMatch())
                return QRect(QPoint(r.captured(1).toInt(), r.captured(2).toInt()),
                             QPoint(r.captured(3).toInt(), r.captured(4).toInt()));
        }
        return QRect();
    };
    const QRect cell = firstBox(SheetKind::Test);
    const QRect box = firstBox(SheetKind::Reading);
    QVERIFY(!cell.isEmpty() && !box.isEmpty());
    const int side = cell.width() - 1;
    const int width = box.width() - 1, height = box.height() - 1;
    qInfo("%d questions: writing box %.2f mm, reading box %.2f × %.2f mm", count, mm(side), mm(width), mm(height));
    QVERIFY2(width >= 0.6 * side, qPrintable(u"%1 of %2"_qs.arg(width).arg(side)));
    QVERIFY2(height >= 4 * 0.6 * side, qPrintable(u"%1 of %2"_qs.arg(height).arg(side)));
    // To the hundredth of a millimetre the table states.
    const auto near = [](double got, double expected) { return std::abs(got - expected) <= 0.006; };
    QVERIFY2(near(mm(side), cellMm), qPrintable(QString::number(mm(side))));
    QVERIFY2(near(mm(width), widthMm), qPrintable(QString::number(mm(width))));
    QVERIFY2(near(mm(height), heightMm), qPrintable(QString::number(mm(height))));
}

void TstSheetLayout::readingColumnsClearTheMessage_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<bool>("moved");  // moved where the boxes need it; else where they are
    QTest::addColumn<bool>("onTheTest");  // the writing test too: the box asks for its reading
    QTest::newRow("answer") << sj("「ぼうえき：貿易」") << true << false;
    QTest::newRow("answer of ー") << sj("「ぼ：ー」") << true << false;
    QTest::newRow("answer left open") << sj("「ぼうえき：貿易") << true << false;
    QTest::newRow("no answer") << sj("「ぼうえき」") << false << false;
    QTest::newRow("answer of marks only") << sj("「ぼ：＜＞」") << false << false;
    QTest::newRow("separator outside a box") << sj("ぼ：貿易") << false << false;
    QTest::newRow("reading asked") << sj("「ぼうえき＝貿易」") << true << true;
    QTest::newRow("reading asked, half-width") << sj("(ぼ=貿易)") << true << true;
    QTest::newRow("reading asked of nothing") << sj("「ぼ＝」") << false << false;
    QTest::newRow("＝ outside a box") << sj("ぼ＝貿易") << false << false;
}

// The first column's reading boxes stay left of the message, on the writing test too where a
// box asks for its reading; a reading test of questions without answers is drawn where its
// writing test is.
void TstSheetLayout::readingColumnsClearTheMessage()
{
    QFETCH(QByteArray, question);
    QFETCH(bool, moved);
    QFETCH(bool, onTheTest);
    for (const int count : {1, 10, 12, 15, 17, 20}) {
        Sheet s = sheetOf(count, question);
        const QStringList testLines = s.paint(441 * 4, 321 * 4);
        const Layout test = parse(testLines);
        s.kind = SheetKind::Reading;
        const QStringList readingLines = s.paint(441 * 4, 321 * 4);
        const Layout reading = parse(readingLines);
        if (!moved) {
            QCOMPARE(reading.columns, test.columns);
            continue;
        }
        if (onTheTest)
            QCOMPARE(test.columns, reading.columns);
        const QStringList &lines = onTheTest ? testLines : readingLines;
        static const QRegularExpression rect(u"^rect (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+); pen #000000 w2 solid; brush #ffffff clear$"_qs);
        int right = INT_MIN;
        for (const QString &line : lines) {
            if (const QRegularExpressionMatch r = rect.match(line); r.hasMatch())
                right = std::max(right, r.captured(3).toInt());
        }
        const int messageX = reading.message.section(u'@', 1).toInt();
        QVERIFY2(right < messageX, qPrintable(u"%1 questions: box to %2, message at %3"_qs.arg(count).arg(right).arg(messageX)));
    }
}

// 名前 (with 年 組 番 where the frame is tall enough) and 点 are added inside their frames,
// one above the other in the order written, and nothing else of the sheet changes.
void TstSheetLayout::frameLabels_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("frameBottom");  // of the name frame; 0: the layout's own
    QTest::addColumn<QString>("words");
    QTest::newRow("10, preview") << 10 << 441 << 0 << u"年組番名前点"_qs;
    QTest::newRow("20, preview") << 20 << 441 << 0 << u"年組番名前点"_qs;
    QTest::newRow("12, printed") << 12 << 2480 << 0 << u"年組番名前点"_qs;
    QTest::newRow("short name frame") << 10 << 441 << 180 << u"名前点"_qs;
}

void TstSheetLayout::frameLabels()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, frameBottom);
    QFETCH(QString, words);
    Sheet s = sheetOf(count, sj("「や」"));
    if (frameBottom)
        s.nameFrame = SheetFrame{sheetLayout(count)->upper.x1, sheetLayout(count)->upper.y1, 440, frameBottom};
    const int height = width * kSheetHeight / kSheetWidth;
    const QStringList plain = s.paint(width, height);
    s.labels = true;
    QStringList labelled = s.paint(width, height);

    const float scale = sheetScale(width, height);
    auto area = [&](const SheetFrame &f) {
        return QRect(QPoint(Scaled(scale, f.x1), Scaled(scale, f.y1)), QPoint(Scaled(scale, f.x2), Scaled(scale, f.y2)));
    };
    const SheetLayout layout = *sheetLayout(count);
    const QRect name = area(s.nameFrame.value_or(layout.upper));
    const QRect score = area(layout.lower);
    static const QRegularExpression text(u"^text (-?\\d+),(-?\\d+) (.*); font ＭＳ 明朝 (\\d+)$"_qs);
    QString seen;
    int lastBottom = INT_MIN;
    for (qsizetype i = 0; i < labelled.size();) {
        const QRegularExpressionMatch t = text.match(labelled[i]);
        const QString word = t.captured(3);
        if (!t.hasMatch() || word.size() != 1 || !words.contains(word)) {
            ++i;
            continue;
        }
        const int h = t.captured(4).toInt();
        const QRect drawn(t.captured(1).toInt(), t.captured(2).toInt(), h, h);
        // Small beside the frame, clear of its outline.
        QVERIFY2(h * 3 <= name.width(), qPrintable(labelled[i]));
        const QRect frame = word == u"点" ? score : name;
        QVERIFY2(frame.adjusted(2, 2, -2, -2).contains(drawn), qPrintable(labelled[i]));
        if (word != u"点") {
            QVERIFY2(drawn.top() >= lastBottom, qPrintable(labelled[i]));
            lastBottom = drawn.bottom();
        }
        seen += word;
        labelled.removeAt(i);
    }
    QCOMPARE(seen, words);
    QVERIFY(pelimo::test::sameLines(labelled, plain));
}

QTEST_GUILESS_MAIN(TstSheetLayout)
#include "tst_sheetlayout.moc"
