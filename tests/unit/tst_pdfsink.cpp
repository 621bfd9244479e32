// The PDF sink, which draws pages side by side and writes their content itself: its pages look
// exactly as Qt's PDF engine draws the same jobs through the painter's canvas, its fonts are
// embedded once, and a batch that fails part way leaves no file.
#include "core/failure.h"
#include "core/paintercanvas.h"
#include "output/pdfcanvas.h"
#include "output/pdfenginesink.h"
#include "output/pdfpage.h"
#include "output/pdfsink.h"
#include "sheet/sheetbatch.h"
#include "tests/support/linediff.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pelimo;
using pelimo::test::sj;

namespace {

// A dash and a wave are turned in a column, and share their glyphs with other characters.
QList<SheetJob> jobsOf(SheetPages pages, bool reading, QPageSize::PageSizeId paper, int sheets,
                       const QByteArray &questionFace = sj("ＭＳ 明朝"))
{
    SheetBatch batch;
    for (const char *q : {"「やま：山」に のぼる。", "「かわ：川」で あそぶ―～ー。", "（がっこう:学校）へ いく。", "「そら」が 青い。", "「はな：花」を かざる。"})
        batch.fileOrderList << sj(q);
    batch.questionMessage = sj("つぎの かたかなを かん字に なおしなさい。");
    batch.messageFontName = sj("ＭＳ ゴシック");
    batch.questionFontName = questionFace;
    batch.sheets = sheets;
    batch.shuffle = true;
    batch.pages = pages;
    batch.reading = reading;
    batch.page = paper;
    RandomGenerator random(7);
    QList<SheetJob> jobs;
    forEachSheetJob(batch, random, [&](const SheetJob &job) { jobs << job; });
    return jobs;
}

// The jobs as Qt's PDF engine draws them through the painter's canvas.
void writeThroughQt(const QString &path, const QList<SheetJob> &jobs)
{
    QPdfWriter writer(path);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(pdfPageLayout(jobs.first().page));
    QPainter painter(&writer);
    PainterCanvas canvas(painter);
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        if (i > 0) {
            writer.newPage();
            canvas.startPage();
        }
        const QRect area = writer.pageLayout().paintRectPixels(kPdfResolution);
        PaintStuff(canvas, area.width(), area.height(), jobs[i]);
    }
}

void writeThroughSink(const QString &path, const QList<SheetJob> &jobs,
                      std::unique_ptr<SheetFileSink> (*make)(const QString &, const SheetFileOptions &) = makePdfSink)
{
    SheetFileOptions options;
    options.sourceDateEpoch = "1700000000";
    options.keywords = "seed=7";
    const std::unique_ptr<SheetFileSink> sink = make(path, options);
    render([&](const std::function<void(const SheetJob &)> &take) { for (const SheetJob &job : jobs) take(job); }, *sink);
}

QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Every page of a PDF as pdftoppm renders it, greyscale, at 100 dpi.
QList<QByteArray> rendered(const QString &pdf)
{
    QList<QByteArray> pages;
    for (int page = 1;; ++page) {
        const QByteArray image = run(u"pdftoppm"_qs, {u"-r"_qs, u"100"_qs, u"-gray"_qs, u"-f"_qs, QString::number(page), u"-l"_qs,
                                                      QString::number(page), pdf});
        if (image.isEmpty())
            return pages;
        pages << image;
    }
}

// Every word of a PDF as pdftotext reads it, in its order, with its box in points as it
// writes it (to the millionth).
QStringList words(const QString &pdf)
{
    const QString html = QString::fromUtf8(run(u"pdftotext"_qs, {u"-bbox"_qs, pdf, u"-"_qs}));
    static const QRegularExpression word(u"<word ([^>]*)>([^<]*)</word>"_qs);
    QStringList found;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found << m.captured(2) + u' ' + m.captured(1);
    }
    return found;
}

} // namespace

class TstPdfSink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numbers_data();
    void numbers();
    void pagesAsQtDrawsThem_data();
    void pagesAsQtDrawsThem();
    void textAsQtsFileGivesIt_data();
    void textAsQtsFileGivesIt();
    void facesWithoutTrueTypeOutlines_data();
    void facesWithoutTrueTypeOutlines();
    void failurePartWayLeavesNoFile();

private:
    QTemporaryDir m_dir;
};

void TstPdfSink::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(u"pdftoppm"_qs).isEmpty() || QStandardPaths::findExecutable(u"pdffonts"_qs).isEmpty())
        QSKIP("pdftoppm and pdffonts (poppler-utils) are needed");
}

// Numbers as Qt's engine writes them: nine digits in all, the rest cut off, no trailing zeros.
void TstPdfSink::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("whole") << 3190.0 << QByteArray("3190");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    QTest::newRow("minus zero") << -0.0 << QByteArray("0");
    QTest::newRow("below one") << 0.24 << QByteArray("0.24");
    QTest::newRow("a sixty-fourth") << 262.703125 << QByteArray("262.703125");
    QTest::newRow("cut, not rounded") << -1065.703125 << QByteArray("-1065.70312");
    QTest::newRow("nine places below one") << 200 / 255.0 << QByteArray("0.784313725");
    QTest::newRow("half") << 16.5 << QByteArray("16.5");
    QTest::newRow("negative below one") << -0.5 << QByteArray("-0.5");
}

void TstPdfSink::numbers()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QByteArray out;
    appendPdfNumber(out, value);
    QCOMPARE(out, text);
}

void TstPdfSink::pagesAsQtDrawsThem_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("paper");
    QTest::newRow("sheets, A4") << int(SheetPages::Sheets) << false << int(QPageSize::A4);
    // A key's mark is red; turned brackets and the No. are drawn as strings.
    QTest::newRow("sheets and keys, B5") << int(SheetPages::SheetsAndKeys) << false << int(QPageSize::B5);
    QTest::newRow("reading keys after, A3") << int(SheetPages::SheetsThenKeys) << true << int(QPageSize::A3);
}

void TstPdfSink::pagesAsQtDrawsThem()
{
    QFETCH(int, pages);
    QFETCH(bool, reading);
    QFETCH(int, paper);
    const QList<SheetJob> jobs = jobsOf(SheetPages(pages), reading, QPageSize::PageSizeId(paper), 3);
    const QString ours = m_dir.filePath(u"ours.pdf"_qs), qts = m_dir.filePath(u"qt.pdf"_qs);
    writeThroughSink(ours, jobs);
    writeThroughQt(qts, jobs);
    const QList<QByteArray> ourPages = rendered(ours), qtPages = rendered(qts);
    QCOMPARE(ourPages.size(), jobs.size());
    QCOMPARE(qtPages.size(), jobs.size());
    for (qsizetype i = 0; i < jobs.size(); ++i)
        QVERIFY2(ourPages[i] == qtPages[i], qPrintable(u"page %1 differs"_qs.arg(i + 1)));

    // The text copied out comes in the same words, in the same order, in the same boxes: a
    // glyph 1/64 pixel off (0.004 pt), or a millionth of a point, can swap two columns as a
    // reader orders them.
    const QStringList ourWords = words(ours), qtWords = words(qts);
    QVERIFY(qtWords.size() > 20);
    QCOMPARE(ourWords.size(), qtWords.size());
    for (qsizetype i = 0; i < qtWords.size(); ++i)
        QVERIFY2(ourWords[i] == qtWords[i], qPrintable(u"word %1: %2, in Qt's file %3"_qs.arg(i).arg(ourWords[i], qtWords[i])));

    // Each face once, embedded, for all the pages.
    const QList<QByteArray> fonts = run(u"pdffonts"_qs, {ours}).split('\n').mid(2);
    QStringList faces;
    for (const QByteArray &line : fonts) {
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        QVERIFY2(words.size() >= 7 && words[words.size() - 5] == "yes", line.constData());
        faces << QString::fromLatin1(words.first().mid(7));  // without the subset's tag
    }
    QVERIFY(!faces.isEmpty());
    QCOMPARE(faces.removeDuplicates(), 0);
}

// The text a teacher copies out reads as in Qt's file: a character that shares its glyph with
// another (― with —, ～ with 〜) as Qt's engine names it, and the lines, turned characters
// among them, broken where they break in that file.
void TstPdfSink::textAsQtsFileGivesIt_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("how");
    // In reading order, the words of pagesAsQtDrawsThem.
    for (const QString &how : {u"-raw"_qs, u"-layout"_qs}) {
        QTest::addRow("sheets, pdftotext %s", qPrintable(how)) << int(SheetPages::Sheets) << how;
        QTest::addRow("with keys, pdftotext %s", qPrintable(how)) << int(SheetPages::SheetsAndKeys) << how;
    }
}

void TstPdfSink::textAsQtsFileGivesIt()
{
    QFETCH(int, pages);
    QFETCH(QString, how);
    const QList<SheetJob> jobs = jobsOf(SheetPages(pages), false, QPageSize::A4, 4);
    const QString ours = m_dir.filePath(u"ours.pdf"_qs), qts = m_dir.filePath(u"qt.pdf"_qs);
    writeThroughSink(ours, jobs);
    writeThroughQt(qts, jobs);
    QStringList args{how, ours, u"-"_qs};
    const QString ourText = QString::fromUtf8(run(u"pdftotext"_qs, args));
    args.replace(args.indexOf(ours), qts);
    const QString qtText = QString::fromUtf8(run(u"pdftotext"_qs, args));
    QVERIFY(qtText.contains(u"—"_qs) && qtText.contains(u"〜"_qs));
    QCOMPARE(ourText.split(u'\n'), qtText.split(u'\n'));
}

// A face with CFF outlines, as OpenType faces such as Noto CJK have, is embedded as Qt's
// engine embeds it: the whole file is that engine's, byte for byte; faces with TrueType
// outlines are the sink's own.
void TstPdfSink::facesWithoutTrueTypeOutlines_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("engines");
    QTest::newRow("CFF outlines") << u"Noto Serif CJK JP"_qs << true;
    QTest::newRow("TrueType outlines") << u"ＭＳ 明朝"_qs << false;
}

void TstPdfSink::facesWithoutTrueTypeOutlines()
{
    QFETCH(QString, face);
    QFETCH(bool, engines);
    if (engines && !QFontDatabase::families().contains(face))
        QSKIP("fonts-noto-cjk is not installed");
    const QList<SheetJob> jobs = jobsOf(SheetPages::SheetsAndKeys, false, QPageSize::A4, 2, sj(face.toUtf8().constData()));
    const QString ours = m_dir.filePath(u"ours.pdf"_qs), engine = m_dir.filePath(u"engine.pdf"_qs);
    writeThroughSink(ours, jobs);
    writeThroughSink(engine, jobs, makeEnginePdfSink);
    QFile ourFile(ours), engineFile(engine);
    QVERIFY(ourFile.open(QIODevice::ReadOnly) && engineFile.open(QIODevice::ReadOnly));
    const QByteArray ourBytes = ourFile.readAll();
    QCOMPARE(ourBytes == engineFile.readAll(), engines);
    QVERIFY(ourBytes.size() > 1000);
    const QString fonts = QString::fromLatin1(run(u"pdffonts"_qs, {ours}));
    // Embedded, as Qt's engine embeds it.
    QVERIFY2(fonts.contains(QRegularExpression(u"NotoSerifCJK\\S*\\s+CID TrueType\\s+Identity-H\\s+yes\\b"_qs)) == engines, qPrintable(fonts));
    const QList<QByteArray> ourPages = rendered(ours), enginePages = rendered(engine);
    QCOMPARE(ourPages.size(), jobs.size());
    QVERIFY(ourPages == enginePages);
}

// A batch stopped after a few pages commits nothing: no file, and one that was there stays.
void TstPdfSink::failurePartWayLeavesNoFile()
{
    const QList<SheetJob> jobs = jobsOf(SheetPages::Sheets, false, QPageSize::A4, 40);
    for (const bool existed : {false, true}) {
        const QString path = m_dir.filePath(existed ? u"kept.pdf"_qs : u"none.pdf"_qs);
        if (existed) {
            QFile before(path);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("before");
        }
        const std::unique_ptr<SheetFileSink> sink = makePdfSink(path, SheetFileOptions{});
        bool failed = false;
        try {
            render([&](const std::function<void(const SheetJob &)> &take) {
                for (qsizetype i = 0; i < jobs.size(); ++i) {
                    if (i == 30)
                        throw Failure(u"stopped"_qs);
                    take(jobs[i]);
                }
            }, *sink);
        } catch (const Failure &failure) {
            failed = failure.message() == u"stopped"_qs;
        }
        QVERIFY(failed);
        QVERIFY(sink->written().isEmpty());
        QFile after(path);
        QCOMPARE(after.exists(), existed);
        if (existed) {
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), QByteArray("before"));
        }
    }
}

QTEST_MAIN(TstPdfSink)
#include "tst_pdfsink.moc"
