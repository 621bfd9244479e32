// The markup check: each kind of problem on the line it is on, and nothing in a sound file.
#include "core/paintercanvas.h"
#include "core/kanjigrades.h"
#include "core/sheetdefaults.h"
#include "core/sjis.h"
#include "sheet/largeprint.h"
#include "sheet/markup.h"
#include "sheet/markupcheck.h"
#include "sheet/sheetlayout.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using namespace pelimo;

using Problems = QList<MarkupProblem>;

namespace {

// The check as the programs run it, on a measuring canvas of its own.
QList<MarkupProblem> check(QByteArrayView text, const MarkupCheckOptions &options)
{
    MeasuringCanvas measuring;
    return checkMarkup(measuring.canvas(), text, options);
}

QByteArray sjisText(const QString &text)
{
    return sjis::encode(text);
}

QByteArray lines(const QStringList &questions)
{
    return sjisText(questions.join(u"\r\n"_qs));
}

QString repeated(const QString &s, int n)
{
    return s.repeated(n);
}

// Draws with real fonts on no device and keeps how far down anything reaches.
class ReachCanvas : public PainterCanvas {
public:
    using PainterCanvas::PainterCanvas;
    QRect visibleArea() const override { return unlimitedArea(); }
    void textOut(int, int y, const QByteArray &text) override { reach = std::max(reach, y + textHeight(text)); }
    void rectangle(int, int y1, int, int y2) override { reach = std::max({reach, y1, y2}); }
    void lineTo(int, int y) override { reach = std::max(reach, y); }
    int reach = INT_MIN;
};

// Whether the first question of the sheet runs past its bottom as PaintStuff draws it
// `scale` times the size of an SVG.
bool drawnPastBottom(const QList<QByteArray> &questions, bool reading, float scale)
{
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    ReachCanvas canvas(painter);
    const SheetDefaults defaults = programDefaults();
    SheetContent content{questions, int(questions.size()), 1, defaults.questionMessage, defaults.messageFontName,
                         defaults.questionFontName};
    content.kind = reading ? SheetKind::Reading : SheetKind::Test;
    PaintStuff(canvas, Scaled(scale, kSheetWidth), Scaled(scale, kSheetHeight), sheetJob(content, true));
    return canvas.reach > Scaled(scale, kSheetHeight);
}

} // namespace

class TstMarkupCheck : public QObject {
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
    void measuredAsTheSheetDrawsIt();
    void tooLongWhereverDrawnPastBottom_data();
    void tooLongWhereverDrawnPastBottom();
    void tooLongWhereverRandomLinesRunPastBottom();
    void largePrintHeldDown_data();
    void largePrintHeldDown();
    void grades_data();
    void grades();
    void keysNeedAnswers_data();
    void keysNeedAnswers();
    void poolMeasuredOnlyWhenAsked();
    void answersFound_data();
    void answersFound();
};

void TstMarkupCheck::problems_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("pick");
    QTest::addColumn<Problems>("expected");

    const QString outside = u"が括弧の外にあります（解答は「よみ：答え」のように括弧の中に書きます）"_qs;
    QTest::newRow("sound markup, answers in both widths")
        << lines({u"「やま：山」に＜登＞る"_qs, u"(がっこう:学校)と｢き:木｣"_qs, u"ー、。ゃ"_qs}) << 0 << Problems{};
    QTest::newRow("box left open") << lines({u"ふじ「さん"_qs}) << 0 << Problems{{1, u"「 が閉じていません"_qs}};
    QTest::newRow("half-width box left open") << lines({u"｢き"_qs}) << 0 << Problems{{1, u"｢ が閉じていません"_qs}};
    QTest::newRow("long box left open after its answer")
        << lines({u"（がっこう：学校"_qs}) << 0 << Problems{{1, u"（ が閉じていません"_qs}};
    QTest::newRow("closing without opening")
        << lines({u"やま」"_qs, u"がっこう）"_qs, u"き｣と)"_qs}) << 0
        << Problems{{1, u"」 の前に 「 がありません"_qs}, {2, u"） の前に （ がありません"_qs},
                    {3, u"｣ の前に ｢ がありません"_qs}, {3, u") の前に ( がありません"_qs}};
    // The inner box is the one drawn on, so one closing bracket is enough afterwards.
    QTest::newRow("box inside a box") << lines({u"「や（ま）"_qs}) << 0 << Problems{{1, u"「 の中に （ があります"_qs}};
    QTest::newRow("side line left on") << lines({u"＜山に登る"_qs, u"<き"_qs}) << 0
                                       << Problems{{1, u"＜ が閉じていません"_qs}, {2, u"< が閉じていません"_qs}};
    QTest::newRow("separator outside a box") << lines({u"こたえ：山"_qs, u"10:30"_qs}) << 0
                                             << Problems{{1, u"： "_qs + outside}, {2, u": "_qs + outside}};
    QTest::newRow("several on one line, in order")
        << lines({u"」「や"_qs}) << 0 << Problems{{1, u"」 の前に 「 がありません"_qs}, {1, u"「 が閉じていません"_qs}};
    // Line numbers count the empty lines, as an editor shows them.
    QTest::newRow("empty lines counted") << sjisText(u"あ\r\n\r\n\nい\r「う"_qs) << 0
                                         << Problems{{5, u"「 が閉じていません"_qs}};

    // One question gets the tallest column (font 14, from 28 to 321 sheet units): some twenty
    // characters; twenty questions get characters half as tall.
    QTest::newRow("column past the bottom") << lines({repeated(u"漢"_qs, 30)}) << 0
                                            << Problems{{1, u"問題が長すぎて、1問のシートでは用紙の下にはみ出します"_qs}};
    QTest::newRow("column that fits") << lines({repeated(u"漢"_qs, 15)}) << 0 << Problems{};
    // A turned character keeps its cell: a column holds 19 of them, as it holds 19 kanji.
    QTest::newRow("19 kanji fit") << lines({repeated(u"漢"_qs, 19)}) << 0 << Problems{};
    QTest::newRow("20 kanji do not")
        << lines({repeated(u"漢"_qs, 20)}) << 0 << Problems{{1, u"問題が長すぎて、1問のシートでは用紙の下にはみ出します"_qs}};
    QTest::newRow("turned characters that fit") << lines({repeated(u"『―"_qs, 9) + u"…"_qs}) << 0 << Problems{};
    QTest::newRow("turned characters past the bottom")
        << lines({repeated(u"『―"_qs, 10)}) << 0 << Problems{{1, u"問題が長すぎて、1問のシートでは用紙の下にはみ出します"_qs}};
    QStringList twenty(20, u"山"_qs);
    twenty[4] = repeated(u"漢"_qs, 30);
    QTest::newRow("the same column fits on a sheet of twenty") << lines(twenty) << 0 << Problems{};
    QTest::newRow("boxes count: a column of boxes past the bottom")
        << lines({repeated(u"（がっこう：学校）"_qs, 6)}) << 0
        << Problems{{1, u"問題が長すぎて、1問のシートでは用紙の下にはみ出します"_qs}};
    QTest::newRow("with --pick, the sheet's count is the pick") << lines(twenty) << 1
                                                                << Problems{{5, u"問題が長すぎて、1問のシートでは用紙の下にはみ出します"_qs}};

    QStringList many(23, u"山"_qs);
    QTest::newRow("beyond the twentieth") << lines(many) << 0
                                          << Problems{{21, u"21問目から先の 3 問はどのシートにも載りません"_qs}};
    QTest::newRow("answers without readings")
        << lines({u"「：学校」へ（：図書館）と(:本)"_qs, u"「やま：山」と「かわ」と「：」"_qs, u"「：　」"_qs}) << 0
        << Problems{{1, u"「：学校」 に読みがありません"_qs}, {1, u"（：図書館） に読みがありません"_qs},
                    {1, u"(:本) に読みがありません"_qs}, {3, u"「：　」 に読みがありません"_qs}};
    QTest::newRow("a long answer without its reading, cut short")
        << lines({u"「："_qs + repeated(u"漢"_qs, 30) + u"」"_qs}) << 0
        << Problems{{1, u"「："_qs + repeated(u"漢"_qs, 18) + u"… に読みがありません"_qs}};
    QTest::newRow("a pool uses them all") << lines(many) << 5 << Problems{};
    QTest::newRow("readings asked, and ＝ as text")
        << lines({u"「やま＝山」に「のぼ：登」る"_qs, u"(かわ=川)、１＋１＝２、a=b"_qs}) << 0 << Problems{};
    QTest::newRow("reading asked of nothing, or without its reading")
        << lines({u"「やま＝」と(か=)"_qs, u"「＝山」"_qs}) << 0
        << Problems{{1, u"「やま＝」 に読ませる字がありません（読みの問題は「よみ＝漢字」のように書きます）"_qs},
                    {1, u"(か=) に読ませる字がありません（読みの問題は「よみ＝漢字」のように書きます）"_qs},
                    {2, u"「＝山」 に読みがありません"_qs}};
    // Past the twentieth, no column is measured: no sheet shows it.
    many[22] = repeated(u"漢"_qs, 80) + u"「"_qs;
    QTest::newRow("beyond the twentieth, markup still checked")
        << lines(many) << 0
        << Problems{{21, u"21問目から先の 3 問はどのシートにも載りません"_qs}, {23, u"「 が閉じていません"_qs}};
}

void TstMarkupCheck::problems()
{
    QFETCH(QByteArray, text);
    QFETCH(int, pick);
    QFETCH(Problems, expected);

    const Problems found = check(text, {programDefaults().questionFontName, pick});
    auto show = [](const Problems &problems) {
        QStringList shown;
        for (const MarkupProblem &p : problems)
            shown << p.text();
        return shown.join(u'\n');
    };
    QCOMPARE(show(found), show(expected));
}

// A long reading makes a reading test's box longer, never a test sheet's: the same line fits
// the one and runs past the bottom of the other.
void TstMarkupCheck::measuredAsTheSheetDrawsIt()
{
    const QByteArray text = lines({repeated(u"「ちょうしょくちょうしょく：朝」"_qs, 4)});
    const QByteArray font = programDefaults().questionFontName;
    QCOMPARE(check(text, {font, 0, false}), Problems{});
    QCOMPARE(check(text, {font, 0, true}),
             (Problems{{1, u"問題が長すぎて、1問のシートでは用紙の下にはみ出します"_qs, MarkupProblem::Kind::TooLong}}));
}

void TstMarkupCheck::tooLongWhereverDrawnPastBottom_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("reading");
    // Drawn in whole pixels, these come out longer as an SVG than as a printed page.
    QTest::newRow("reading test of 20, two-kana readings") << u"「やま：山」"_qs << 20 << true;
    QTest::newRow("reading test of 20, long readings") << u"「ちょうしょく：朝」"_qs << 20 << true;
    QTest::newRow("reading test of 12, three-kana readings") << u"「やまか：山」"_qs << 12 << true;
    // Reading boxes that run on beside the text after them, the last past the column's end.
    QTest::newRow("reading test of 10, readings longer than the text") << u"「しょうがっこう：小」へ"_qs << 10 << true;
    QTest::newRow("reading test of 15, reading boxes and writing boxes") << u"「ぼうえき：貿易」「こ」"_qs << 15 << true;
    // And the other way round.
    QTest::newRow("test sheet of 20, boxes") << u"「や：山」"_qs << 20 << false;
    QTest::newRow("test sheet of 20, readings asked") << u"「やま＝山」"_qs << 20 << false;
    QTest::newRow("test sheet of 12, readings asked beside writing boxes") << u"「ぼうえき＝貿易」「こ」"_qs << 12 << false;
    QTest::newRow("test sheet of 1, characters") << u"山"_qs << 1 << false;
}

// The check says a column is too long just where the SVG, a PNG at its own size or a page
// printed at about four times that draws it past the bottom of the sheet.
void TstMarkupCheck::tooLongWhereverDrawnPastBottom()
{
    QFETCH(QString, box);
    QFETCH(int, questions);
    QFETCH(bool, reading);
    const QByteArray font = programDefaults().questionFontName;
    int firstTooLong = 0;
    for (int n = 1; n <= 60 && !firstTooLong; ++n) {
        QList<QByteArray> sheet{sjisText(repeated(box, n))};
        while (sheet.size() < questions)
            sheet << sjisText(u"山"_qs);
        const bool drawnPast = drawnPastBottom(sheet, reading, 1) || drawnPastBottom(sheet, reading, 4);
        const bool tooLong = !check(sheet.join("\r\n"), {font, 0, reading}).isEmpty();
        QVERIFY2(tooLong == drawnPast, qPrintable(u"%1 boxes: drawn past the bottom %2, said too long %3"_qs.arg(n)
                                                      .arg(drawnPast).arg(tooLong)));
        if (tooLong)
            firstTooLong = n;
    }
    QVERIFY(firstTooLong > 1);
}

// The same for lines of boxes, readings, side lines and characters at random, on sheets of 1
// to 20 questions, as the SVG and a PNG twice its size draw them.
void TstMarkupCheck::tooLongWhereverRandomLinesRunPastBottom()
{
    const QStringList parts{u"山"_qs, u"「やま：山」"_qs, u"「ちょうしょく：朝」"_qs, u"（がっこう：学校）"_qs, u"「か」"_qs,
                            u"、"_qs, u"ゃ"_qs, u"＜よ＞"_qs, u"ー"_qs, u"「やまかわ：山」"_qs};
    const QByteArray font = programDefaults().questionFontName;
    QRandomGenerator random(2026);
    int past = 0;
    for (int t = 0; t < 400; ++t) {
        const int questions = 1 + random.bounded(20);
        const bool reading = random.bounded(2);
        const float scale = random.bounded(4) == 0 ? 2.0f : 1.0f;
        QString line;
        for (int i = random.bounded(80); i > 0; --i)
            line += parts[random.bounded(parts.size())];
        QList<QByteArray> sheet{sjisText(line)};
        while (sheet.size() < questions)
            sheet << sjisText(u"山"_qs);
        const bool drawnPast = drawnPastBottom(sheet, reading, scale) || drawnPastBottom(sheet, reading, 4);
        // A reading test of lines without answers is named as well: only columns count here.
        const Problems found = check(sheet.join("\n"), {font, 0, reading, -1, scale});
        const bool tooLong = std::any_of(found.begin(), found.end(),
                                         [](const MarkupProblem &p) { return p.kind == MarkupProblem::Kind::TooLong; });
        QVERIFY2(tooLong == drawnPast, qPrintable(u"%1 on a sheet of %2 at scale %3: drawn past the bottom %4"_qs
                                                      .arg(line).arg(questions).arg(scale).arg(drawnPast)));
        past += drawnPast;
    }
    // Both sides of the bottom were tried.
    QVERIFY(past > 40 && past < 360);
}

void TstMarkupCheck::largePrintHeldDown_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("longAt");    // the line of the long question, from 1; 0 for none
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("longLine");
    QTest::addColumn<QStringList>("expected");
    const QString writing = u"「かわ」で「およ」ぐ（がっこう）へ「い」く（としょかん）で「ほん」を「よ」む。"_qs;
    const QString reading = u"「かわ：川」で「およ：泳」ぐ（がっこう：学校）へ「い：行」く。"_qs;
    const QString held = u"この問題が長いので、大きい文字の箱が小さくなります"_qs;
    QTest::newRow("20 short") << 20 << 0 << false << writing << QStringList{};
    QTest::newRow("19 short, one long") << 20 << 7 << false << writing << QStringList{u"7行目: "_qs + held};
    QTest::newRow("12, reading test, one long") << 12 << 12 << true << reading << QStringList{u"12行目: "_qs + held};
    // Too long for today's sheet, it runs on in large print, whose boxes are the largest.
    QTest::newRow("5, one long that runs on") << 5 << 2 << false << writing << QStringList{};
    // Too long for two columns of a tier: the sheet is today's, past the bottom as it says.
    QTest::newRow("12, one far too long") << 12 << 3 << false << writing.repeated(2)
        << QStringList{u"3行目: 問題が長すぎて、12問のシートでは用紙の下にはみ出します"_qs, u"3行目: "_qs + held};
}

// In large print the one question that keeps every box smaller is named on its line, as a
// problem to see before printing; a sheet of like questions has none, nor the check without it.
void TstMarkupCheck::largePrintHeldDown()
{
    QFETCH(int, questions);
    QFETCH(int, longAt);
    QFETCH(bool, reading);
    QFETCH(QString, longLine);
    QFETCH(QStringList, expected);
    const QString shortLine = reading ? u"「やま：山」にのぼる。"_qs : u"「やま」にのぼる。"_qs;
    QStringList lines;
    for (int i = 1; i <= questions; ++i)
        lines << (i == longAt ? longLine : shortLine);
    const QByteArray text = sjisText(lines.join(u"\r\n"_qs));
    MarkupCheckOptions options{programDefaults().questionFontName, 0, reading};
    for (const MarkupProblem &p : check(text, options))
        QVERIFY(p.kind != MarkupProblem::Kind::HoldsSizeDown);
    options.large = true;
    QStringList said;
    for (const MarkupProblem &p : check(text, options))
        said << p.text();
    QCOMPARE(said, expected);
}

void TstMarkupCheck::grades_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QStringList>("expected");

    // 山 1, 晴 2, 登 3, 械 4, 鬱 in no grade.
    QTest::newRow("all of grade 1") << u"「やま：山」に　こう"_qs << 1 << QStringList{};
    QTest::newRow("question text and answers")
        << u"晴れた日に「のぼ：登」る。\n「き：機械」と鬱"_qs << 2
        << QStringList{u"1行目: 解答の「登」は3年生で習う漢字です"_qs, u"2行目: 解答の「機」は4年生で習う漢字です"_qs,
                       u"2行目: 解答の「械」は4年生で習う漢字です"_qs,
                       u"2行目: 問題文の「鬱」は学年別漢字配当表にありません"_qs};
    QTest::newRow("once a line for each place")
        << u"登る登る「のぼ：登」「のぼ：登」"_qs << 2
        << QStringList{u"1行目: 問題文の「登」は3年生で習う漢字です"_qs, u"1行目: 解答の「登」は3年生で習う漢字です"_qs};
    QTest::newRow("grade 6 leaves only what no grade teaches") << u"晴れて鬱「：械」"_qs << 6
        << QStringList{u"1行目: 「：械」 に読みがありません"_qs,
                       u"1行目: 問題文の「鬱」は学年別漢字配当表にありません"_qs};
    QTest::newRow("々 and kana are no kanji") << u"山々、ヤマ、やま"_qs << 1 << QStringList{};
}

void TstMarkupCheck::grades()
{
    QFETCH(QString, text);
    QFETCH(int, grade);
    QFETCH(QStringList, expected);
    const KanjiGrades kanjiGrades;
    if (!kanjiGrades.isAvailable())
        QSKIP("KANJIDIC is not installed (Debian package kanjidic; scripts/setup.sh installs it)");
    MarkupCheckOptions options{programDefaults().questionFontName};
    options.grades = &kanjiGrades;
    options.grade = grade;
    QStringList found;
    for (const MarkupProblem &problem : check(sjisText(text.replace(u"\\n"_qs, u"\r\n"_qs)), options))
        found << problem.text();
    QCOMPARE(found, expected);
    // Without the grade, nothing of the kind.
    options.grade = 0;
    for (const MarkupProblem &problem : check(sjisText(text), options))
        QVERIFY(problem.kind != MarkupProblem::Kind::Grade);
}


// A key or a reading test of questions without one answer is named once, for the whole file;
// answers only past the twentieth count for a pool alone, which may draw them.
void TstMarkupCheck::keysNeedAnswers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("pick");
    QTest::addColumn<bool>("key");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("expected");
    const QString keyEmpty = u"シートに載る問題に解答が一つもないので、解答のシートは空の箱だけになります（解答は「よみ：答え」のように括弧の中に書きます）"_qs;
    const QString readingSame = u"シートに載る問題に解答が一つもないので、読みのテストは書き取りのシートと同じになります（解答は「よみ：答え」のように括弧の中に書きます）"_qs;
    const QByteArray without = lines({u"「やま」に「のぼ」る"_qs, u"（がっこう）"_qs});
    const QByteArray with = lines({u"「やま」に「のぼ」る"_qs, u"（がっこう：学校）"_qs});
    QStringList late(20, u"「やま」"_qs);
    late << u"「かわ：川」"_qs;
    QTest::newRow("test sheet without answers") << without << 0 << false << false << QString();
    QTest::newRow("key without answers") << without << 0 << true << false << keyEmpty;
    QTest::newRow("reading test without answers") << without << 0 << false << true << readingSame;
    QTest::newRow("reading key without answers") << without << 0 << true << true << readingSame;
    QTest::newRow("key with one answer") << with << 0 << true << false << QString();
    QTest::newRow("key with one reading asked") << lines({u"「やま」と「かわ＝川」"_qs}) << 0 << true << false << QString();
    QTest::newRow("reading test with one answer") << with << 0 << false << true << QString();
    QTest::newRow("an empty answer is none") << lines({u"「やま：」"_qs}) << 0 << true << false << keyEmpty;
    QTest::newRow("an answer in a box left open is none") << lines({u"「やま：山"_qs}) << 0 << true << false
                                                          << u"1行目: 「 が閉じていません\n"_qs + keyEmpty;
    QTest::newRow("the only answer past the twentieth")
        << lines(late) << 0 << true << false
        << u"21行目: 21問目から先の 1 問はどのシートにも載りません\n"_qs + keyEmpty;
    QTest::newRow("a pool draws it") << lines(late) << 5 << true << false << QString();
    QTest::newRow("an empty file") << QByteArray() << 0 << true << true << QString();
}

void TstMarkupCheck::keysNeedAnswers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, pick);
    QFETCH(bool, key);
    QFETCH(bool, reading);
    QFETCH(QString, expected);
    MarkupCheckOptions options{programDefaults().questionFontName, pick, reading};
    options.key = key;
    QStringList shown;
    for (const MarkupProblem &p : check(text, options)) {
        shown << p.text();
        QCOMPARE(p.kind == MarkupProblem::Kind::NoAnswers, p.lineNumber == 0);
    }
    QCOMPARE(shown.join(u'\n'), expected);
}

// Without measurePool a pool's columns are not measured; its markup still is.
void TstMarkupCheck::poolMeasuredOnlyWhenAsked()
{
    const QByteArray text = lines({u"山"_qs, repeated(u"漢"_qs, 40), u"ふじ「さん"_qs});
    MarkupCheckOptions options{programDefaults().questionFontName, 3};
    auto shown = [&] {
        QStringList all;
        for (const MarkupProblem &p : check(text, options))
            all << p.text();
        return all;
    };
    QCOMPARE(shown(), (QStringList{u"2行目: 問題が長すぎて、3問のシートでは用紙の下にはみ出します"_qs,
                                   u"3行目: 「 が閉じていません"_qs}));
    options.measurePool = false;
    QCOMPARE(shown(), QStringList{u"3行目: 「 が閉じていません"_qs});
}

QTEST_MAIN(TstMarkupCheck)
void TstMarkupCheck::answersFound_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("holds");  // a box shows an answer
    QTest::addColumn<bool>("asks");   // a box asks for its answer's reading (＝ or =)

    auto sj = [](const QString &text) { return sjis::encode(text); };
    QTest::newRow("no box") << sj(u"やまに登る＝山"_qs) << false << false;
    QTest::newRow("box without an answer") << sj(u"「やま」に登る"_qs) << false << false;
    QTest::newRow("writing box") << sj(u"「やま：山」"_qs) << true << false;
    QTest::newRow("reading box") << sj(u"あ（がっこう＝学校）"_qs) << true << true;
    QTest::newRow("half-width reading box") << QByteArray("x(a=b)") << true << true;
    QTest::newRow("half-width bracket") << QByteArray("\xA2" "a=b\xA3") << true << true;
    QTest::newRow("separator after the box") << sj(u"「やま」＝山"_qs) << false << false;
    QTest::newRow("answer of marks only") << sj(u"「やま＝＜＞」"_qs) << false << false;
    QTest::newRow("writing box, then a reading box") << sj(u"「やま：山」に（のぼ＝登）る"_qs) << true << true;
    QTest::newRow("second separator is no reading's") << sj(u"「やま：山＝」"_qs) << true << false;
    // The bytes of 「 across two characters (a trail byte 0x81, then u) open no box.
    QTest::newRow("bracket bytes across characters") << QByteArray("\x88\x81u\x81\x81\x8E\x52\x81\x76") << false << false;
    QTest::newRow("lone lead byte at the end") << (sj(u"「や＝山」"_qs) + '\x81') << true << true;
}

// Whether a line's boxes show answers, and ask for readings, walked as the sheet draws them.
void TstMarkupCheck::answersFound()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, holds);
    QFETCH(bool, asks);
    QCOMPARE(holdsAnswer(line), holds);
    QCOMPARE(anyAsksReading({"a", line}, 2), asks);
    QVERIFY(!anyAsksReading({"a", line}, 1));
}

#include "tst_markupcheck.moc"
