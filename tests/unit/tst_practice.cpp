// Practice sheets: which kanji a question file gives, how they fill pages, what a page draws,
// and pelimo-sheet's --practice and --stroke-order as a teacher runs them.
#include "core/kanjigrades.h"
#include "core/sjis.h"
#include "output/sheetfiles.h"
#include "output/sheetnames.h"
#include "sheet/practice.h"
#include "tests/support/pelimosaid.h"
#include "tests/support/recordingcanvas.h"
#include "tests/support/testfiles.h"
#include "tests/support/testpaths.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pelimo;

namespace {

QByteArray sj(const QString &text)
{
    return sjis::fromUnicode(text).bytes;
}

QList<QByteArray> sjLines(const QStringList &lines)
{
    QList<QByteArray> result;
    for (const QString &line : lines)
        result << sj(line);
    return result;
}

// "山やま 登のぼ": each kanji with its reading, for a table.
QString shown(const QList<PracticeKanji> &kanji)
{
    QStringList parts;
    for (const PracticeKanji &k : kanji)
        parts << sjis::toUnicode(k.kanji) + sjis::toUnicode(k.reading);
    return parts.join(u' ');
}

QList<PracticeKanji> kanjiOf(const QString &characters)
{
    QList<PracticeKanji> result;
    for (const uint c : characters.toUcs4())
        result.append({sj(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1)), sj(u"よみ"_qs)});
    return result;
}

SheetBatch practiceBatch(const QList<PracticeKanji> &kanji)
{
    SheetBatch batch;
    batch.practice = true;
    batch.practiceKanji = kanji;
    batch.questionMessage = practiceMessage();
    batch.questionFontName = "IPAMincho";
    batch.messageFontName = "IPAMincho";
    return batch;
}

QList<SheetJob> jobsOf(const SheetBatch &batch)
{
    QList<SheetJob> jobs;
    RandomGenerator random(1);
    forEachSheetJob(batch, random, [&](const SheetJob &job) { jobs << job; });
    return jobs;
}

// The recorded text calls in a face, as "text 12,34 山; font FACE 22; color …" lines.
QStringList textIn(const QStringList &lines, const QString &face)
{
    return lines.filter(QRegularExpression(u"^text .*; font "_qs + QRegularExpression::escape(face) + u" "_qs));
}

const QString kProgram = testpaths::binaryDir() + u"/bin/pelimo-sheet"_qs;

struct Run {
    int exitCode = -1;
    QString err;
};

// In English, whatever the caller's locale: the messages are compared.
Run run(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    p.setProcessEnvironment(env);
    p.start(kProgram, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            test::pelimoSaid(QString::fromUtf8(p.readAllStandardError()), args)};
}

QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The content streams of a PDF, inflated: what its pages draw, colours included.
QByteArray pdfContent(const QByteArray &pdf)
{
    QByteArray content;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        QByteArray zlib = pdf.mid(at, end - at);
        at = end + 9;
        if (!zlib.startsWith('\x78'))  // not deflated
            continue;
        // qUncompress takes the expected size first; it grows its buffer past a small guess.
        zlib.prepend(QByteArray("\x00\x00\x10\x00", 4));
        content += qUncompress(zlib);
    }
    return content;
}

bool strokeFaceInstalled()
{
    return test::failureOf([] { checkStrokeOrderFace({}); }).isEmpty();
}

} // namespace

class TestPractice : public QObject {
    Q_OBJECT

private slots:
    void kanjiOfAnswers_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("square boxes, in order") << QStringList{u"「やま：山」に「のぼ：登」る。"_qs} << u"山やま 登のぼ"_qs;
        QTest::newRow("once, with its first reading")
            << QStringList{u"「やま：山」"_qs, u"「さん：山」と「かわ：川」"_qs} << u"山やま 川かわ"_qs;
        QTest::newRow("a word: each kanji, the word's reading") << QStringList{u"（がっこう：学校）へ"_qs}
                                                                  << u"学がっこう 校がっこう"_qs;
        QTest::newRow("kana of an answer are not practised") << QStringList{u"「ある：歩く」"_qs} << u"歩ある"_qs;
        QTest::newRow("half-width brackets") << QStringList{u"(あめ:雨)がふる"_qs} << u"雨あめ"_qs;
        QTest::newRow("no answer, or outside a box")
            << QStringList{u"「やま」に山がある"_qs, u"「：」"_qs} << QString();
        QTest::newRow("a reading left for the dictionary") << QStringList{u"「：森」"_qs} << u"森"_qs;
    }
    void kanjiOfAnswers()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QCOMPARE(shown(practiceKanji(sjLines(lines))), expected);
        // The whole text of a file gives the same.
        QCOMPARE(shown(practiceKanjiOfText(sjLines(lines).join("\r\n"))), expected);
    }

    void pages_data()
    {
        QTest::addColumn<int>("kanji");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QString>("expected");  // each job: number/page: kanji on it
        QTest::newRow("one page") << 3 << false << 1 << u"5/0:3"_qs;
        QTest::newRow("a page full") << 9 << false << 1 << u"5/0:9"_qs;
        QTest::newRow("the next page") << 10 << false << 1 << u"5/0:9 5/1:1"_qs;
        QTest::newRow("large print, fewer a page") << 10 << true << 1 << u"5/0:6 5/1:4"_qs;
        QTest::newRow("a batch: every sheet all its pages") << 10 << false << 2 << u"5/0:9 5/1:1 6/0:9 6/1:1"_qs;
    }
    void pages()
    {
        QFETCH(int, kanji);
        QFETCH(bool, large);
        QFETCH(int, sheets);
        QFETCH(QString, expected);
        SheetBatch batch = practiceBatch(kanjiOf(u"一二三四五六七八九十"_qs.left(kanji)));
        batch.large = large;
        batch.sheets = sheets;
        batch.firstNumber = 5;
        QStringList got;
        for (const SheetJob &job : jobsOf(batch)) {
            QCOMPARE(job.kind, SheetKind::Practice);
            QCOMPARE(job.pagesOfSheet, practicePages(kanji, large));
            got << u"%1/%2:%3"_qs.arg(job.printNumber).arg(job.pageOfSheet).arg(job.practice.size());
        }
        QCOMPARE(got.join(u' '), expected);
        // The files a page: "-p2" after the sheet's own name.
        const QStringList paths = sheetPaths(u"out/p.png"_qs, batch);
        QCOMPARE(paths.size(), got.size());
        if (sheets == 1 && got.size() == 2)
            QCOMPARE(paths, (QStringList{u"out/p-p1.png"_qs, u"out/p-p2.png"_qs}));
        if (sheets == 2)
            QCOMPARE(paths.value(3), u"out/p-6-p2.png"_qs);
        QCOMPARE(sheetPaths(u"p.pdf"_qs, batch), QStringList{u"p.pdf"_qs});
    }

    void noKanjiIsSaidBeforeAnyPage()
    {
        QList<SheetJob> jobs;
        const QString message = test::failureOf([&] { jobs = jobsOf(practiceBatch({})); });
        QVERIFY(message.contains(u"練習する漢字がありません"_qs));
        QVERIFY(jobs.isEmpty());
    }

    // A page: for each kanji its reading, the kanji once in the stroke-order face, three copies
    // in light grey in the question face, and seven boxes, their guide lines as asked.
    void pageDraws_data()
    {
        QTest::addColumn<bool>("crossLines");
        QTest::addColumn<bool>("large");
        QTest::newRow("guide lines") << true << false;
        QTest::newRow("none") << false << false;
        QTest::newRow("large print") << true << true;
    }
    void pageDraws()
    {
        QFETCH(bool, crossLines);
        QFETCH(bool, large);
        SheetBatch batch = practiceBatch({{sj(u"山"_qs), sj(u"やま"_qs)}, {sj(u"川"_qs), sj(u"かわ"_qs)}});
        batch.crossLines = crossLines;
        batch.large = large;
        const SheetJob job = jobsOf(batch).value(0);
        RecordingCanvas canvas;
        PaintStuff(canvas, kSheetWidth, kSheetHeight, job);
        const QStringList lines = canvas.lines();
        const int traces = large ? 2 : 3, boxes = large ? 5 : 7;

        const QStringList stroke = textIn(lines, u"KanjiStrokeOrders"_qs);
        QCOMPARE(stroke.size(), 2);
        QVERIFY(stroke[0].contains(u" 山;"_qs) && stroke[1].contains(u" 川;"_qs));
        QVERIFY(!stroke[0].contains(u"color"_qs));  // black, as the strokes' numbers
        const QStringList grey = lines.filter(u"; color #bebebe"_qs);
        QCOMPARE(grey.size(), 2 * traces);
        QCOMPARE(textIn(grey, u"IPAMincho"_qs).size(), 2 * traces);
        QCOMPARE(grey.filter(u" 山;"_qs).size(), traces);
        // The stroke-order kanji stands right of the next column's, and above its copies.
        const auto at = [](const QString &line) {
            const QRegularExpressionMatch m = QRegularExpression(u"^text (-?\\d+),(-?\\d+) "_qs).match(line);
            return QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        };
        QVERIFY(at(stroke[0]).x() > at(stroke[1]).x());
        QVERIFY(at(stroke[0]).y() < at(grey.filter(u" 山;"_qs).first()).y());
        // Readings, one character a call (か and ま are the message's too).
        for (const QString &kana : {u"や"_qs, u"わ"_qs})
            QCOMPARE(lines.filter(u" "_qs + kana + u";"_qs).size(), 1);
        QCOMPARE(lines.filter(QRegularExpression(u"^rect .* w2 "_qs)).size() - 2, 2 * boxes);  // less the frames
        QCOMPARE(lines.filter(QRegularExpression(u"^line .* dot"_qs)).size(), crossLines ? 2 * boxes * 2 : 0);
        // The message and the number, as on a test.
        QCOMPARE(lines.filter(QRegularExpression(u"^text .* No\\.1;"_qs)).size(), 1);
        QCOMPARE(lines.filter(u" 練;"_qs).size() + lines.filter(u" れ;"_qs).size(), 1);
    }

    // A key with the stroke order: its answers in the stroke-order face, in red, and the next
    // column in the question face again.
    void keyWithStrokeOrder()
    {
        SheetBatch batch;
        batch.fileOrderList = sjLines({u"「やま：山」"_qs, u"「かわ：川」"_qs});
        batch.questionFontName = "IPAMincho";
        batch.messageFontName = "IPAMincho";
        batch.pages = SheetPages::Keys;
        batch.strokeOrder = true;
        RecordingCanvas canvas;
        PaintStuff(canvas, kSheetWidth, kSheetHeight, jobsOf(batch).value(0));
        const QStringList answers = textIn(canvas.lines(), u"KanjiStrokeOrders"_qs);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.filter(u"color #c80000"_qs).size(), 2);
        // ② after the first column's answer: in the question face.
        QCOMPARE(textIn(canvas.lines(), u"IPAMincho"_qs).filter(u" ②;"_qs).size(), 1);

        batch.strokeOrder = false;
        canvas.clear();
        PaintStuff(canvas, kSheetWidth, kSheetHeight, jobsOf(batch).value(0));
        QVERIFY(textIn(canvas.lines(), u"KanjiStrokeOrders"_qs).isEmpty());
    }

    void missingFaceIsNamedWithItsPackage()
    {
        const QString message = test::failureOf([] { checkStrokeOrderFace(kanjiOf(u"山"_qs), u"NoSuchStrokeFace"_qs); });
        QVERIFY2(message.contains(u"fonts-kanjistrokeorders"_qs), qPrintable(message));
    }

    // The face covers the grade list; of the kanji it lacks every one is named.
    void kanjiTheFaceLacks()
    {
        if (!strokeFaceInstalled())
            QSKIP("fonts-kanjistrokeorders is not installed");
        const QString message = test::failureOf([] { checkStrokeOrderFace(kanjiOf(u"山仡仼川"_qs)); });
        QVERIFY2(message.contains(u"仡、仼"_qs) && !message.contains(u"山"_qs), qPrintable(message));
        const KanjiGrades grades;
        if (!grades.isAvailable())
            QSKIP("kanjidic is not installed");
        QString gradeKanji;
        for (char32_t c = 0x4E00; c < 0xA000; ++c) {
            if (grades.gradeOf(c) > 0)
                gradeKanji += QString::fromUcs4(&c, 1);
        }
        QVERIFY(gradeKanji.size() > 1000);
        QCOMPARE(test::failureOf([&] { checkStrokeOrderFace(kanjiOf(gradeKanji)); }), QString());
    }

    // pelimo-sheet: the PDF embeds the stroke-order face, draws the grey copies and prints the
    // readings; the images take a file a page.
    void pelimoSheetPractice()
    {
        if (!strokeFaceInstalled())
            QSKIP("fonts-kanjistrokeorders is not installed");
        QTemporaryDir dir;
        const QString questions = dir.filePath(u"q.txt"_qs);
        QVERIFY(test::writeBytes(questions, sj(u"「やま：山」に「のぼ：登」る。\r\n（がっこう：学校）へ行く。\r\n"_qs
                                               u"「やま：山」と「かわ：川」\r\n「：森」\r\n「ひ：日」「つき：月」「ひ：火」「みず：水」\r\n"_qs)));
        const QString pdf = dir.filePath(u"p.pdf"_qs);
        const Run made = run({questions, u"--practice"_qs, u"-o"_qs, pdf, u"--number"_qs, u"7"_qs});
        QCOMPARE(made.err, QString());
        QCOMPARE(made.exitCode, 0);
        const QString fonts = tool(u"pdffonts"_qs, {pdf});
        const QString strokeRow = fonts.split(u'\n').filter(u"KanjiStrokeOrders"_qs).value(0);
        QVERIFY2(strokeRow.contains(QRegularExpression(u"Identity-H\\s+yes\\b"_qs)), qPrintable(fonts));  // embedded
        // The grey of the copies (190 of 255) as a fill, whichever way the stream sets it.
        QVERIFY(QString::fromLatin1(pdfContent(test::readBytes(pdf)))
                    .contains(QRegularExpression(u"0\\.7450980\\d* 0\\.7450980\\d* 0\\.7450980\\d* (scn|rg)\n"_qs)));
        const QStringList pages = tool(u"pdftotext"_qs, {pdf, u"-"_qs}).remove(QRegularExpression(u"[ \\n]"_qs))
                                      .split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);  // ten kanji: nine, then one
        for (const QString &kana : {u"や"_qs, u"の"_qs, u"が"_qs, u"か"_qs, u"つ"_qs})
            QVERIFY2(pages[0].contains(kana), qPrintable(pages[0]));
        QVERIFY2(pages[1].contains(u"みず"_qs), qPrintable(pages[1]));
        QVERIFY(pages[0].contains(u"No.7"_qs) && pages[1].contains(u"No.7"_qs));
        QCOMPARE(pages[1].count(u"水"_qs), 4);  // once in its strokes, three copies
        QCOMPARE(pages[0].count(u"山"_qs), 4);  // twice in the file, practised once

        const Run images = run({questions, u"--practice"_qs, u"-o"_qs, dir.filePath(u"p.png"_qs)});
        QCOMPARE(images.exitCode, 0);
        QVERIFY(QFile::exists(dir.filePath(u"p-p1.png"_qs)) && QFile::exists(dir.filePath(u"p-p2.png"_qs)));

        const Run key = run({questions, u"--answers"_qs, u"--stroke-order"_qs, u"-o"_qs, dir.filePath(u"k.pdf"_qs)});
        QCOMPARE(key.exitCode, 0);
        QVERIFY(tool(u"pdffonts"_qs, {dir.filePath(u"k.pdf"_qs)}).contains(u"KanjiStrokeOrders"_qs));
    }

    void pelimoSheetRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("no answers") << u"「やま」に「のぼ」る。"_qs << QStringList{u"--practice"_qs} << 1 << u"no kanji to practise"_qs;
        QTest::newRow("a kanji the face lacks") << u"「じん：仡」"_qs << QStringList{u"--practice"_qs} << 1 << u"仡"_qs;
        QTest::newRow("a key of it too") << u"「じん：仡」"_qs << QStringList{u"--answers"_qs, u"--stroke-order"_qs} << 1 << u"仡"_qs;
        QTest::newRow("stroke order of no key") << u"「やま：山」"_qs << QStringList{u"--stroke-order"_qs} << 2 << u"--stroke-order"_qs;
        QTest::newRow("practice has no key") << u"「やま：山」"_qs << QStringList{u"--practice"_qs, u"--with-answers"_qs} << 2
                                             << u"--practice"_qs;
    }
    void pelimoSheetRefuses()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        if (exitCode == 1 && said == u"仡" && !strokeFaceInstalled())
            QSKIP("fonts-kanjistrokeorders is not installed");
        QTemporaryDir dir;
        QVERIFY(test::writeBytes(dir.filePath(u"q.txt"_qs), sj(text)));
        const Run refused = run(QStringList{dir.filePath(u"q.txt"_qs), u"-o"_qs, dir.filePath(u"p.pdf"_qs)} + options);
        QCOMPARE(refused.exitCode, exitCode);
        QVERIFY2(refused.err.contains(said), qPrintable(refused.err));
        QVERIFY(!QFile::exists(dir.filePath(u"p.pdf"_qs)));  // nothing half-drawn
    }
};

QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
