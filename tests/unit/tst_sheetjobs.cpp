// Sheet jobs: the layout they carry, the one function that makes a batch's jobs, the table of
// file formats and the names of numbered files.
#include "core/failure.h"
#include "core/paintercanvas.h"
#include "core/printnumber.h"
#include "output/sheetfiles.h"
#include "output/sheetsink.h"
#include "sheet/sheetbatch.h"
#include "tests/support/linediff.h"
#include "tests/support/recordingcanvas.h"

#include <QDir>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>

using namespace pelimo;
using pelimo::test::sj;

namespace {

QList<QByteArray> questions(int n)
{
    QList<QByteArray> list;
    for (int i = 0; i < n; ++i)
        list << sj("「やま」") + QByteArray::number(i);
    return list;
}

QList<SheetJob> jobsOf(const SheetBatch &batch, quint64 seed)
{
    RandomGenerator random(seed);
    QList<SheetJob> jobs;
    forEachSheetJob(batch, random, [&](const SheetJob &job) { jobs << job; });
    return jobs;
}

QStringList drawn(const SheetJob &job)
{
    RecordingCanvas canvas;
    PaintStuff(canvas, kSheetWidth, kSheetHeight, job);
    return canvas.lines();
}

// A sink that keeps the jobs it is given and writes down what the page loop asks of it: each
// sheet on `copies` pages of a recording canvas, and a failure as sheet number `failAt` starts.
class KeepingSink : public SheetSink {
public:
    void startDocument() override { log << u"start"_qs; }
    int startSheet(const SheetJob &job) override
    {
        if (job.printNumber == failAt)
            throw Failure(u"no paper"_qs);
        kept << job;
        log << u"sheet %1"_qs.arg(job.printNumber);
        return copies;
    }
    SheetPage page(const SheetJob &, int index) override
    {
        log << u"page %1"_qs.arg(index);
        return {canvas, kSheetWidth, kSheetHeight};
    }
    void endSheet(const SheetJob &) override { log << u"end sheet"_qs; }
    void endDocument() override { log << u"end"_qs; }
    void abort() noexcept override { log << u"abort"_qs; }
    Failure told(const Failure &failure) const override { return Failure(u"told: "_qs + failure.message()); }

    int copies = 1;
    int failAt = INT_MIN;
    QList<SheetJob> kept;
    QStringList log;
    RecordingCanvas canvas;
};

// A sink whose sheets the loop makes side by side: each made on some thread, some slower than
// the ones after them, and handed on in the loop's thread; a failure in the making of sheet
// `failMaking` or in the handing on of `failHanding`.
class SideBySideSink : public SheetSink {
public:
    bool madeSideBySide() const override { return true; }
    void startDocument() override { log << u"start"_qs; }
    std::function<void()> makeSheet(const SheetJob &job) override
    {
        if (job.printNumber % 3 == 0)
            QThread::usleep(300);
        {
            QMutexLocker lock(&mutex);
            threads.insert(QThread::currentThread());
        }
        if (job.printNumber == failMaking)
            throw Failure(u"jammed"_qs);
        const int number = job.printNumber;
        return [this, number] {
            QVERIFY(QThread::currentThread() == loopThread);
            if (number == failHanding)
                throw Failure(u"torn"_qs);
            log << u"sheet %1"_qs.arg(number);
        };
    }
    void endDocument() override { log << u"end"_qs; }
    void abort() noexcept override { log << u"abort"_qs; }

    int failMaking = INT_MIN;
    int failHanding = INT_MIN;
    QStringList log;
    QMutex mutex;
    QSet<QThread *> threads;
    QThread *loopThread = QThread::currentThread();
};

// The colour of every pixel, whatever the image's format.
QList<QRgb> pixels(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> out;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            out << (rgb.pixel(x, y) | 0xff000000u);
    return out;
}

} // namespace

class TstSheetJobs : public QObject {
    Q_OBJECT

private slots:
    void layoutIsTheJobs()
    {
        QVERIFY(!sheetLayout(0));
        QVERIFY(!sheetLayout(kMaxQuestions + 1));
        for (int n = 1; n <= kMaxQuestions; ++n)
            QVERIFY2(sheetLayout(n), qPrintable(QString::number(n)));

        const SheetContent content{questions(12), 12, 4, sj("問"), sj("ＭＳ ゴシック"), sj("ＭＳ 明朝")};
        const SheetJob job = sheetJob(content, true);
        QCOMPARE(job.layout->left, sheetLayout(12)->left);
        // The drawing is the content's drawn in today's layout.
        RecordingCanvas before;
        PaintStuff(before, kSheetWidth, kSheetHeight, sheetJob(content, true));
        QCOMPARE(drawn(job), before.lines());
        // Another layout moves what is drawn; no layout leaves the sheet blank.
        SheetJob other = job;
        other.layout = sheetLayout(5);
        QVERIFY(drawn(other) != drawn(job));
        SheetJob none = job;
        none.layout.reset();
        QCOMPARE(drawn(none).size(), 1);
    }

    void batchInFileOrder_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("kinds");  // SheetKind of the pages of one sheet
        QTest::newRow("sheets") << false << int(SheetPages::Sheets) << QList<int>{int(SheetKind::Test)};
        QTest::newRow("keys") << false << int(SheetPages::Keys) << QList<int>{int(SheetKind::Key)};
        QTest::newRow("sheets and keys") << false << int(SheetPages::SheetsAndKeys)
                                         << QList<int>{int(SheetKind::Test), int(SheetKind::Key)};
        QTest::newRow("reading, with keys") << true << int(SheetPages::SheetsAndKeys)
                                            << QList<int>{int(SheetKind::Reading), int(SheetKind::ReadingKey)};
    }

    void batchInFileOrder()
    {
        QFETCH(bool, reading);
        QFETCH(int, pages);
        QFETCH(QList<int>, kinds);
        SheetBatch batch;
        batch.fileOrderList = questions(25);
        batch.firstNumber = -1;
        batch.sheets = 3;
        batch.reading = reading;
        batch.pages = SheetPages(pages);
        batch.crossLines = false;
        batch.page = QPageSize::B5;
        const QList<SheetJob> jobs = jobsOf(batch, 1);
        QCOMPARE(jobs.size(), 3 * kinds.size());
        const QList<int> numbers{-1, 0, 1};
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            const SheetJob &job = jobs[i];
            QCOMPARE(job.printNumber, numbers[i / kinds.size()]);
            QCOMPARE(int(job.kind), kinds[i % kinds.size()]);
            QCOMPARE(job.questionCount, kMaxQuestions);
            QCOMPARE(job.questionList.mid(0, kMaxQuestions), batch.fileOrderList.mid(0, kMaxQuestions));
            QVERIFY(!job.crossLines);
            QCOMPARE(job.page, QPageSize::B5);
            QCOMPARE(job.layout->left, sheetLayout(kMaxQuestions)->left);
        }
    }

    // The window's preview and pelimo-sheet make their sheets with this one function: the
    // first sheet of a shuffled batch is the order shuffleQuestions gives the file order, and
    // each key has its sheet's order.
    void shuffledBatch()
    {
        SheetBatch batch;
        batch.fileOrderList = questions(8);
        batch.shuffle = true;
        batch.sheets = 4;
        batch.pages = SheetPages::SheetsAndKeys;
        const QList<SheetJob> jobs = jobsOf(batch, 42);
        QCOMPARE(jobs.size(), 8);

        RandomGenerator random(42);
        QList<QByteArray> expected = batch.fileOrderList;
        for (int i = 0; i < 4; ++i) {
            shuffleQuestions(expected, batch.fileOrderList, 8, random);
            QCOMPARE(jobs[2 * i].questionList, expected);
            QCOMPARE(jobs[2 * i + 1].questionList, expected);
        }
        QVERIFY(jobs[0].questionList != jobs[2].questionList || jobs[2].questionList != jobs[4].questionList);

        SheetBatch one = batch;
        one.sheets = 1;
        one.pages = SheetPages::Sheets;
        RandomGenerator again(42);
        QCOMPARE(firstSheetJob(one, again).questionList, jobs[0].questionList);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, firstSheetJob(batch, again));
    }

    // All sheets, then all keys in the same order with the same questions, shuffled or drawn;
    // the sheets are those of a batch without keys. The keys start on a leaf of their own when
    // copied on both sides: after an odd number of sheets, a blank page.
    void keysAfterTheSheets_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<bool>("reading");
        QTest::addColumn<int>("sheets");
        QTest::newRow("shuffled") << false << false << 4;
        QTest::newRow("drawn") << true << false << 6;
        QTest::newRow("shuffled reading test") << false << true << 4;
        QTest::newRow("an odd number of sheets") << false << false << 5;
        QTest::newRow("drawn, odd") << true << false << 3;
        QTest::newRow("one sheet") << false << false << 1;
    }
    void keysAfterTheSheets()
    {
        QFETCH(bool, pick);
        QFETCH(bool, reading);
        QFETCH(int, sheets);
        SheetBatch batch;
        if (pick) {
            batch.poolText = questions(30).join("\n");
            batch.pick = 6;
        } else {
            batch.fileOrderList = questions(8);
            batch.shuffle = true;
        }
        batch.reading = reading;
        batch.sheets = sheets;
        batch.firstNumber = 7;
        batch.page = QPageSize::JisB4;
        batch.pages = SheetPages::SheetsThenKeys;
        const QList<SheetJob> jobs = jobsOf(batch, 42);
        const SheetKind keyKind = reading ? SheetKind::ReadingKey : SheetKind::Key;
        const int firstKey = int(std::find_if(jobs.cbegin(), jobs.cend(), [&](const SheetJob &job) {
                                     return job.kind == keyKind && job.questionCount > 0;
                                 }) - jobs.cbegin());
        // The first key on the front of a leaf: no key on the back of any sheet.
        QCOMPARE(firstKey % 2, 0);
        QCOMPARE(jobs.size(), firstKey + sheets);
        QCOMPARE(firstKey, sheets + sheets % 2);
        if (sheets % 2) {
            const SheetJob &blank = jobs[sheets];
            QCOMPARE(blank.questionCount, 0);
            QVERIFY(!blank.layout);
            QCOMPARE(int(blank.page), int(QPageSize::JisB4));
            QCOMPARE(drawn(blank), drawn(SheetJob{}));
        }
        batch.pages = SheetPages::Sheets;
        const QList<SheetJob> alone = jobsOf(batch, 42);
        QSet<QList<QByteArray>> orders;
        for (int i = 0; i < sheets; ++i) {
            QCOMPARE(int(jobs[i].kind), int(reading ? SheetKind::Reading : SheetKind::Test));
            QCOMPARE(int(jobs[firstKey + i].kind), int(keyKind));
            QCOMPARE(jobs[i].printNumber, 7 + i);
            QCOMPARE(jobs[firstKey + i].printNumber, 7 + i);
            QCOMPARE(jobs[i].questionList, alone[i].questionList);
            QCOMPARE(jobs[firstKey + i].questionList, jobs[i].questionList);
            orders.insert(jobs[i].questionList);
        }
        // The sheets differ, so a key in another sheet's order would be caught.
        QVERIFY(sheets == 1 || orders.size() > 1);
        SheetBatch one = batch;
        one.sheets = 1;
        one.pages = SheetPages::SheetsThenKeys;
        RandomGenerator random(1);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, firstSheetJob(one, random));
    }

    void pickedBatch()
    {
        SheetBatch batch;
        QList<QByteArray> pool = questions(30);
        batch.poolText = pool.join("\r\n");
        batch.pick = 5;
        batch.sheets = 3;
        const QList<SheetJob> jobs = jobsOf(batch, 7);
        QCOMPARE(jobs.size(), 3);
        for (const SheetJob &job : jobs) {
            QCOMPARE(job.questionCount, 5);
            QCOMPARE(job.questionList.size(), 5);
            for (const QByteArray &q : job.questionList)
                QVERIFY(pool.contains(q));
            QCOMPARE(QSet<QByteArray>(job.questionList.begin(), job.questionList.end()).size(), 5);
        }
        const QList<SheetJob> repeated = jobsOf(batch, 7);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(repeated[i].questionList, jobs[i].questionList);
        // A pick larger than the pool takes the pool.
        batch.pick = 20;
        batch.poolText = questions(3).join("\n");
        QCOMPARE(jobsOf(batch, 7).first().questionCount, 3);
    }

    void renderHandsEveryJob()
    {
        SheetBatch batch;
        batch.fileOrderList = questions(2);
        batch.sheets = 2;
        batch.pages = SheetPages::SheetsAndKeys;
        KeepingSink sink;
        RandomGenerator random(1);
        render(batch, random, sink);
        QCOMPARE(sink.kept.size(), 4);
        // A copy: the sink keeps the job it is handed, and a reference into its list would
        // dangle once the list grows.
        const SheetJob first = sink.kept.first();
        render(first, sink);
        QCOMPARE(sink.kept.size(), 5);
    }

    // The message a reading test asks with: its own where the questions a sheet is made of
    // hold an answer, the writing test's otherwise; a pool's every question counts, of a file
    // only the twenty a sheet can show.
    void readingMessage_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<int>("pick");
        QTest::addColumn<int>("answerAt");  // the one question with an answer, -1 for none
        QTest::addColumn<bool>("own");
        QTest::newRow("writing test") << false << 0 << 0 << false;
        QTest::newRow("an answer") << true << 0 << 3 << true;
        QTest::newRow("no answer: the writing test") << true << 0 << -1 << false;
        QTest::newRow("answer past the twentieth") << true << 0 << 24 << false;
        QTest::newRow("pool, answer past the twentieth") << true << 5 << 24 << true;
        QTest::newRow("pool without an answer") << true << 5 << -1 << false;
    }

    void readingMessage()
    {
        QFETCH(bool, reading);
        QFETCH(int, pick);
        QFETCH(int, answerAt);
        QFETCH(bool, own);
        QList<QByteArray> lines = questions(25);
        if (answerAt >= 0)
            lines[answerAt] = sj("「やま：山」");
        SheetBatch batch;
        batch.reading = reading;
        batch.questionMessage = "writing";
        batch.pick = pick;
        if (pick > 0)
            batch.poolText = lines.join("\r\n");
        else
            batch.fileOrderList = lines;
        useReadingMessage(batch, "reading");
        QCOMPARE(batch.questionMessage, QByteArray(own ? "reading" : "writing"));
    }

    // Every sink gets the same calls from the one loop: a document of sheets, each on its
    // pages, and on a failure the sink gives up what is open and says what it leaves.
    void pageLoop_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a page a sheet") << 1 << INT_MIN
            << QStringList{u"start"_qs, u"sheet 4"_qs, u"page 0"_qs, u"end sheet"_qs, u"sheet 5"_qs, u"page 0"_qs, u"end sheet"_qs, u"end"_qs}
            << QString();
        QTest::newRow("copies") << 2 << INT_MIN
            << QStringList{u"start"_qs, u"sheet 4"_qs, u"page 0"_qs, u"page 1"_qs, u"end sheet"_qs,
                           u"sheet 5"_qs, u"page 0"_qs, u"page 1"_qs, u"end sheet"_qs, u"end"_qs}
            << QString();
        QTest::newRow("nothing to draw on") << 0 << INT_MIN
            << QStringList{u"start"_qs, u"sheet 4"_qs, u"end sheet"_qs, u"sheet 5"_qs, u"end sheet"_qs, u"end"_qs} << QString();
        QTest::newRow("the second fails") << 1 << 5
            << QStringList{u"start"_qs, u"sheet 4"_qs, u"page 0"_qs, u"end sheet"_qs, u"abort"_qs} << u"told: no paper"_qs;
    }

    // What rendering the batch into the sink said on failing; empty where it did not fail.
    static QString failureOf(const SheetBatch &batch, SheetSink &sink)
    {
        RandomGenerator random(1);
        try {
            render(batch, random, sink);
        } catch (const Failure &e) {
            return e.message();
        }
        return QString();
    }

    void pageLoop()
    {
        QFETCH(int, copies);
        QFETCH(int, failAt);
        QFETCH(QStringList, log);
        QFETCH(QString, failure);
        SheetBatch batch;
        batch.fileOrderList = questions(2);
        batch.firstNumber = 4;
        batch.sheets = 2;
        KeepingSink sink;
        sink.copies = copies;
        sink.failAt = failAt;
        const QString told = failureOf(batch, sink);
        QCOMPARE(sink.log, log);
        QCOMPARE(told, failure);
        // Each page is the sheet drawn whole.
        const QStringList one = drawn(jobsOf(batch, 1).first());
        const auto pages = std::count_if(log.cbegin(), log.cend(), [](const QString &call) { return call.startsWith(u"page"_qs); });
        QCOMPARE(sink.canvas.lines().size(), one.size() * pages);
    }

    // Sheets made side by side come out in the order of their jobs, on the loop's thread; after
    // a failure, in the making or the handing on, no later sheet is handed on.
    void sideBySide_data()
    {
        QTest::addColumn<int>("sheets");
        QTest::addColumn<int>("failMaking");
        QTest::addColumn<int>("failHanding");
        QTest::addColumn<int>("handed");  // sheets handed on before the end or the failure
        QTest::addColumn<QString>("failure");
        QTest::newRow("one sheet") << 1 << INT_MIN << INT_MIN << 1 << QString();
        QTest::newRow("many, in order") << 300 << INT_MIN << INT_MIN << 300 << QString();
        QTest::newRow("the seventh cannot be made") << 60 << 7 << INT_MIN << 6 << u"jammed"_qs;
        QTest::newRow("the first cannot be made") << 60 << 1 << INT_MIN << 0 << u"jammed"_qs;
        QTest::newRow("the seventh cannot be handed on") << 60 << INT_MIN << 7 << 6 << u"torn"_qs;
        QTest::newRow("the only one cannot be made") << 1 << 1 << INT_MIN << 0 << u"jammed"_qs;
    }

    void sideBySide()
    {
        QFETCH(int, sheets);
        QFETCH(int, failMaking);
        QFETCH(int, failHanding);
        QFETCH(int, handed);
        QFETCH(QString, failure);
        SheetBatch batch;
        batch.fileOrderList = questions(3);
        batch.sheets = sheets;
        SideBySideSink sink;
        sink.failMaking = failMaking;
        sink.failHanding = failHanding;
        const QString told = failureOf(batch, sink);
        QStringList log{u"start"_qs};
        for (int i = 1; i <= handed; ++i)
            log << u"sheet %1"_qs.arg(i);
        log << (failure.isEmpty() ? u"end"_qs : u"abort"_qs);
        QCOMPARE(sink.log, log);
        QCOMPARE(told, failure);
        if (sheets > 1 && QThread::idealThreadCount() > 1)
            QVERIFY(!sink.threads.contains(QThread::currentThread()));
    }

    // PNGs are written grey or as a palette where that keeps every pixel, and every pixel is
    // the one drawn in RGB: the sheet's antialiased greys, the key's red mark with its edges.
    void pngKeepsEveryPixel_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("format");
        QTest::newRow("sheet: grey") << int(SheetPages::Sheets) << 1.0 << int(QImage::Format_Grayscale8);
        QTest::newRow("key: too many colours for a palette") << int(SheetPages::Keys) << 1.0 << int(QImage::Format_RGB32);
        QTest::newRow("small key: a palette") << int(SheetPages::Keys) << 0.2 << int(QImage::Format_Indexed8);
    }

    void pngKeepsEveryPixel()
    {
        QFETCH(int, pages);
        QFETCH(double, scale);
        QFETCH(int, format);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SheetBatch batch;
        batch.fileOrderList = {sj("「やま：山」に「のぼ：登」る。"), sj("（ちょうしょく：朝食）をたべる。"), sj("＜ゆっくり＞と「みち：道」")};
        batch.pages = SheetPages(pages);
        RandomGenerator random(1);
        const QString path = dir.filePath(u"sheet.png"_qs);
        QCOMPARE(writeSheets(path, batch, scale, random), QStringList{path});
        const QImage written(path);
        QCOMPARE(int(written.format()), format);

        RandomGenerator again(1);
        const SheetJob job = firstSheetJob(batch, again);
        QImage drawn(qRound(kSheetWidth * scale), qRound(kSheetHeight * scale), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            PainterCanvas canvas(painter);
            PaintStuff(canvas, drawn.width(), drawn.height(), job);
        }
        QCOMPARE(written.size(), drawn.size());
        const QList<QRgb> got = pixels(written);
        QVERIFY(got == pixels(drawn));
        const bool red = std::any_of(got.begin(), got.end(), [](QRgb c) { return qRed(c) > qGreen(c) + 100; });
        QCOMPARE(red, batch.pages == SheetPages::Keys);
    }

    void formatBySuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");  // empty: none
        QTest::addColumn<bool>("oneFile");
        QTest::newRow("pdf") << u"out.pdf"_qs << u"pdf"_qs << true;
        QTest::newRow("any case") << u"/t/Out.PNG"_qs << u"png"_qs << false;
        QTest::newRow("svg in a dotted folder") << u"a.b/out.svg"_qs << u"svg"_qs << false;
        QTest::newRow("last suffix") << u"out.pdf.txt"_qs << QString() << false;
        QTest::newRow("no suffix") << u"pdf"_qs << QString() << false;
    }

    void formatBySuffix()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        QFETCH(bool, oneFile);
        const SheetFormat *format = sheetFormat(path);
        QCOMPARE(format ? format->suffix.toString() : QString(), suffix);
        if (format)
            QCOMPARE(format->pagesInOneFile, oneFile);
    }

    // Through the table: the files are those sheetPaths names, numbered by the one rule.
    void writeThroughTheTable()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SheetBatch batch;
        batch.fileOrderList = questions(3);
        batch.firstNumber = -2;
        batch.sheets = 2;
        RandomGenerator random(1);
        const QString svg = dir.filePath(u"out.svg"_qs);
        const QStringList written = writeSheets(svg, batch, 1.0, random);
        QCOMPARE(written, sheetPaths(svg, batch));
        QCOMPARE(written, (QStringList{dir.filePath(u"out-No-2.svg"_qs), dir.filePath(u"out-No-1.svg"_qs)}));
        QVERIFY(QFile::exists(written.last()));

        const QString pdf = dir.filePath(u"out.pdf"_qs);
        QCOMPARE(writeSheets(pdf, batch, 1.0, random), QStringList{pdf});
        QCOMPARE(sheetPaths(pdf, batch), QStringList{pdf});

        const QString text = dir.filePath(u"out.txt"_qs);
        QVERIFY_THROWS_EXCEPTION(Failure, writeSheets(text, batch, 1.0, random));
        QVERIFY(!QFile::exists(text));
        batch.pages = SheetPages::SheetsAndKeys;
        QVERIFY_THROWS_EXCEPTION(Failure, writeSheets(dir.filePath(u"keys.png"_qs), batch, 1.0, random));
        QCOMPARE(QDir(dir.path()).entryList({u"keys*"_qs}), QStringList());
    }

    void numberedNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("positive") << u"/t/sheet.pdf"_qs << 5 << QString() << u"/t/sheet-5.pdf"_qs;
        QTest::newRow("negative") << u"sheet.png"_qs << -3 << QString() << u"sheet-No-3.png"_qs;
        QTest::newRow("zero") << u"sheet.png"_qs << 0 << QString() << u"sheet-0.png"_qs;
        QTest::newRow("key") << u"sheet.pdf"_qs << 5 << u"解答"_qs << u"sheet-5-解答.pdf"_qs;
        QTest::newRow("negative key") << u"sheet.pdf"_qs << -1 << u"解答"_qs << u"sheet-No-1-解答.pdf"_qs;
        QTest::newRow("no extension") << u"/t/a.b/sheet"_qs << -2 << QString() << u"/t/a.b/sheet-No-2"_qs;
        // The number after 2147483647 is -2147483648, as the window counts it up, and its file
        // is named as any number below 0.
        QTest::newRow("after 2147483647") << u"x.png"_qs << printNumberAfter(2147483647, 1) << QString() << u"x-No-2147483648.png"_qs;
    }

    void numberedNames()
    {
        QFETCH(QString, file);
        QFETCH(int, number);
        QFETCH(QString, tag);
        QFETCH(QString, numbered);
        QCOMPARE(numberedFile(file, number, tag), numbered);
        if (tag.isEmpty()) {
            QCOMPARE(numberedPath(file, number, 2), numbered);
            QCOMPARE(numberedPath(file, number, 1), file);
        }
    }
};

QTEST_MAIN(TstSheetJobs)
#include "tst_sheetjobs.moc"
