// pelimo-bench: times drawing, files, start-up and printing, and prints each figure beside
// its target. It never fails on a time: the exit code is 0 whatever the figures, 1 only
// when a figure could not be measured at all.
//
//   pelimo-bench [WORD...]   only the figures whose name holds one of the words
#include "core/failure.h"
#include "core/kanjigrades.h"
#include "core/morphology.h"
#include "core/paintercanvas.h"
#include "core/questionfile.h"
#include "core/settings.h"
#include "core/sheetdefaults.h"
#include "core/sjis.h"
#include "output/printer.h"
#include "output/printersink.h"
#include "output/sheetsink.h"
#include "sheet/counters.h"
#include "sheet/readings.h"
#include "sheet/sheetlayout.h"
#include "ui/program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace pelimo;

namespace {

struct Row {
    QString figure;
    QString measured;
    QString target;
    bool met;
};

std::vector<Row> g_rows;
bool g_anyFailed = false;

void report(const QString &figure, const QString &measured, const QString &target, bool met)
{
    g_rows.push_back({figure, measured, target, met});
    std::printf("%-58s %-22s %-24s %s\n", qPrintable(figure), qPrintable(measured), qPrintable(target),
                met ? "ok" : "MISSED");
    std::fflush(stdout);
}

void fail(const QString &figure, const QString &why)
{
    g_anyFailed = true;
    std::printf("%-58s could not be measured: %s\n", qPrintable(figure), qPrintable(why));
    std::fflush(stdout);
}

QString ms(double v) { return QString::number(v, 'f', v < 1 ? 3 : (v < 100 ? 2 : 0)) + u" ms"_qs; }

// Median of `runs` timed calls after `warmUp` untimed ones, in milliseconds.
double medianMs(int runs, const std::function<void()> &work, int warmUp = 2)
{
    for (int i = 0; i < warmUp; ++i)
        work();
    std::vector<double> times;
    times.reserve(runs);
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// ---- what is drawn

// Timed with the cross guide lines, as the program starts.
constexpr bool kCrossLines = true;

struct Sheet {
    QList<QByteArray> questions;
    SheetDefaults defaults = programDefaults();
    SheetJob job() const
    {
        return sheetJob(SheetContent{questions, int(std::min<qsizetype>(questions.size(), kMaxQuestions)), 7,
                                     defaults.questionMessage, defaults.messageFontName, defaults.questionFontName},
                        kCrossLines);
    }
};

// Twenty questions with every kind of markup: both kinds of box in full and half width,
// side lines, small kana, commas and stops, the long vowel.
QList<QByteArray> twentyQuestions()
{
    QFile file(QStringLiteral(PELIMO_SOURCE_DIR "/examples/20-mondai.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = splitQuestionLines(file.readAll());
    return lines.mid(0, kMaxQuestions);
}

void paint(QPaintDevice &device, int width, int height, const Sheet &sheet)
{
    QPainter painter(&device);
    PainterCanvas canvas(painter);
    PaintStuff(canvas, width, height, sheet.job());
}

// ---- child processes

struct ChildResult {
    bool ok = false;
    int exitCode = -1;
    double wallMs = 0;
    double cpuMs = 0;  // user and system time of the child
    long maxRssKb = 0;
};

// `quiet`: standard error goes nowhere either (a listing of 1,000 lines is not a figure).
// `oneCore`: the child runs on the first core of those the bench may use.
ChildResult runChild(const QString &program, const QStringList &args, bool quiet = false, bool oneCore = false)
{
    ChildResult result;
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &a : args)
        storage.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0)
            dup2(devnull, 1);
        if (devnull >= 0 && quiet)
            dup2(devnull, 2);
        cpu_set_t cores;
        if (oneCore && sched_getaffinity(0, sizeof cores, &cores) == 0) {
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (CPU_ISSET(cpu, &cores)) {
                    CPU_ZERO(&cores);
                    CPU_SET(cpu, &cores);
                    sched_setaffinity(0, sizeof cores, &cores);
                    break;
                }
            }
        }
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    result.wallMs = timer.nsecsElapsed() / 1e6;
    result.maxRssKb = usage.ru_maxrss;
    result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.ok = result.exitCode == 0;
    return result;
}

QString binDir() { return QCoreApplication::applicationDirPath(); }

// ---- the figures

void figurePreview(const Sheet &sheet)
{
    QImage image(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
    const double t = medianMs(300, [&] { paint(image, kSheetWidth, kSheetHeight, sheet); }, 20);
    report(u"PaintStuff, preview 441x321 image, 20 questions"_qs, ms(t), u"median <= 0.3 ms"_qs, t <= 0.3);
}

void figurePdfPage(const Sheet &sheet, const QString &work)
{
    // Pages of one PDF through its sink, as pelimo-sheet writes them: the sink draws them on
    // every core, so a page is the time of 200 from the first to the file's end, over 200.
    const SheetJob job = sheet.job();
    std::vector<double> perPage;
    for (int run = 0; run < 5; ++run) {
        const std::unique_ptr<SheetFileSink> pdf = sheetFormat(u"a.pdf"_qs)->make(work + u"/pages.pdf"_qs, SheetFileOptions{});
        QElapsedTimer timer;
        timer.start();
        try {
            render([&](const std::function<void(const SheetJob &)> &take) { for (int i = 0; i < 200; ++i) take(job); }, *pdf);
        } catch (const Failure &f) {
            return fail(u"PDF page"_qs, f.message());
        }
        perPage.push_back(timer.nsecsElapsed() / 1e6 / 200);
    }
    std::sort(perPage.begin(), perPage.end());
    const double t = perPage[perPage.size() / 2];
    report(QStringLiteral("PaintStuff, A4 landscape PDF page (vector), %1 cores").arg(QThread::idealThreadCount()), ms(t),
           u"median <= 1 ms"_qs, t <= 1.0);
}

void figureRaster300(const Sheet &sheet)
{
    // A4 landscape at 300 dpi.
    const int w = qRound(297 / 25.4 * 300), h = qRound(210 / 25.4 * 300);
    QImage image(w, h, QImage::Format_RGB32);
    const double t = medianMs(31, [&] { paint(image, w, h, sheet); }, 3);
    report(QStringLiteral("PaintStuff, A4 landscape raster 300 dpi (%1x%2)").arg(w).arg(h), ms(t),
           u"median <= 15 ms"_qs, t <= 15.0);
}

void figureSheets(const QString &questionsFile, const QString &work)
{
    const QString program = binDir() + u"/pelimo-sheet"_qs;
    if (!QFileInfo(program).isExecutable())
        return fail(u"pelimo-sheet"_qs, program + u" is missing"_qs);
    auto run = [&](int sheets, bool oneCore = false) {
        const QString out = work + QStringLiteral("/sheets-%1.pdf").arg(sheets);
        ChildResult r = runChild(program, {u"--sheets"_qs, QString::number(sheets), u"--shuffle"_qs,
                                           u"--seed"_qs, u"1"_qs, questionsFile, u"-o"_qs, out}, false, oneCore);
        return std::make_pair(r, QFileInfo(out).size());
    };
    // Runs on every core and on one taken in turns, so that a load that comes and goes weighs
    // on both alike.
    std::vector<double> walls, oneCoreWalls;
    std::optional<ChildResult> last;
    qint64 size = 0;
    for (int i = 0; i < 3; ++i) {
        auto [r, s] = run(1000);
        auto [one, oneSize] = run(1000, true);
        if (!r.ok || !one.ok)
            return fail(u"pelimo-sheet --sheets 1000"_qs, QStringLiteral("exit code %1").arg(r.ok ? one.exitCode : r.exitCode));
        walls.push_back(r.wallMs);
        oneCoreWalls.push_back(one.wallMs);
        last = r;
        size = s;
        Q_UNUSED(oneSize);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(oneCoreWalls.begin(), oneCoreWalls.end());
    const auto [hundred, hundredSize] = run(100);
    if (!hundred.ok)
        return fail(u"pelimo-sheet --sheets 100"_qs, QStringLiteral("exit code %1").arg(hundred.exitCode));
    const double wall = walls[1], oneCore = oneCoreWalls[1];
    const int cores = QThread::idealThreadCount();
    report(QStringLiteral("pelimo-sheet --sheets 1000 --shuffle, one PDF: wall, %1 cores").arg(cores), ms(wall), u"<= 2 s"_qs,
           wall <= 2000);
    report(u"  the same on one core"_qs, ms(oneCore), u"(for the ratio)"_qs, true);
    report(u"  wall on every core / on one"_qs, QString::number(wall / oneCore, 'f', 2), u"<= 0.3 with 13 cores"_qs,
           cores < 13 || wall / oneCore <= 0.3);
    const double perPage = size / 1000.0 / 1024.0;
    report(u"  bytes per page"_qs, QString::number(perPage, 'f', 2) + u" KB"_qs, u"<= 15 KB"_qs, perPage <= 15);
    const double perPage100 = hundredSize / 100.0 / 1024.0;
    report(u"  bytes per page, 100 sheets (fonts included)"_qs, QString::number(perPage100, 'f', 2) + u" KB"_qs,
           u"<= 1.8 KB"_qs, perPage100 <= 1.8);
    const double mb1000 = last->maxRssKb / 1024.0, mb100 = hundred.maxRssKb / 1024.0;
    report(u"  peak memory, 100 sheets"_qs, QString::number(mb100, 'f', 1) + u" MB"_qs, u"<= 150 MB"_qs, mb100 <= 150);
    // "The same": within 5 MB, as a growth per sheet would show as megabytes over 900 sheets.
    report(u"  peak memory, 1000 sheets"_qs, QString::number(mb1000, 'f', 1) + u" MB"_qs,
           u"<= 150 MB, = 100 sheets +- 5"_qs, mb1000 <= 150 && std::abs(mb1000 - mb100) <= 5);
}

// 1,000 sheets to PNG and to SVG files: drawn on every core this process may use, and again on
// one of them (the child takes the affinity it is started with), for the share the cores give.
void figureImages(const QString &questionsFile, const QString &work)
{
    const QString program = binDir() + u"/pelimo-sheet"_qs;
    if (!QFileInfo(program).isExecutable())
        return fail(u"pelimo-sheet"_qs, program + u" is missing"_qs);
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return fail(u"images"_qs, u"no affinity mask"_qs);
    const int cores = CPU_COUNT(&all);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    }
    for (const QString &format : {u"png"_qs, u"svg"_qs}) {
        auto run = [&](int sheets, const cpu_set_t &mask) {
            const QString folder = work + u"/images-"_qs + format;
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            sched_setaffinity(0, sizeof mask, &mask);
            const ChildResult r = runChild(program, {u"--sheets"_qs, QString::number(sheets), u"--shuffle"_qs, u"--seed"_qs,
                                                     u"1"_qs, questionsFile, u"-o"_qs, folder + u"/sheet."_qs + format});
            sched_setaffinity(0, sizeof all, &all);
            return r;
        };
        std::vector<double> walls;
        ChildResult last;
        for (int i = 0; i < 3; ++i) {
            last = run(1000, all);
            if (!last.ok)
                return fail(u"pelimo-sheet -o sheet."_qs + format, QStringLiteral("exit code %1").arg(last.exitCode));
            walls.push_back(last.wallMs);
        }
        std::sort(walls.begin(), walls.end());
        const ChildResult single = run(1000, one);
        const ChildResult hundred = run(100, all);
        if (!single.ok || !hundred.ok)
            return fail(u"pelimo-sheet -o sheet."_qs + format, u"a run failed"_qs);
        const double wall = walls[1];
        const bool png = format == u"png"_qs;
        report(QStringLiteral("pelimo-sheet --sheets 1000 --shuffle, %1 files: wall").arg(format.toUpper()),
               ms(wall) + QStringLiteral(" (%1 cores)").arg(cores), png ? u"<= 2 s on 13 cores"_qs : u"<= 2 s"_qs,
               wall <= 2000);
        const double share = wall / single.wallMs;
        report(u"  wall against one core's, cpu / wall"_qs,
               QStringLiteral("x%1 of %2, %3").arg(share, 0, 'f', 2).arg(ms(single.wallMs)).arg(last.cpuMs / last.wallMs, 0, 'f', 1),
               u"<= x0.3 on 8 cores or more"_qs, cores < 8 || share <= 0.3);
        const double mb1000 = last.maxRssKb / 1024.0, mb100 = hundred.maxRssKb / 1024.0;
        report(u"  peak memory, 100 and 1000 sheets"_qs,
               QStringLiteral("%1 and %2 MB").arg(mb100, 0, 'f', 1).arg(mb1000, 0, 'f', 1), u"<= 150 MB, the same +- 5"_qs,
               mb1000 <= 150 && std::abs(mb1000 - mb100) <= 5);
    }
}

// A batch with its keys draws twice the pages; the keys' answers must cost no more than that.
void figureKeys(const QString &questionsFile, const QString &work)
{
    const QString program = binDir() + u"/pelimo-sheet"_qs;
    if (!QFileInfo(program).isExecutable())
        return fail(u"pelimo-sheet"_qs, program + u" is missing"_qs);
    auto wall = [&](const QStringList &more) -> std::optional<double> {
        const ChildResult r = runChild(program, QStringList{u"--sheets"_qs, u"1000"_qs, u"--shuffle"_qs, u"--seed"_qs,
                                                            u"1"_qs, questionsFile, u"-o"_qs, work + u"/keys.pdf"_qs}
                                                    + more);
        return r.ok ? std::optional<double>(r.wallMs) : std::nullopt;
    };
    // Taken in turns, so that a machine busy with other work slows both alike.
    std::vector<double> alone, both;
    for (int i = 0; i < 5; ++i) {
        const std::optional<double> a = wall({}), b = wall({u"--with-answers"_qs});
        if (!a || !b)
            return fail(u"pelimo-sheet --sheets 1000 --with-answers"_qs, u"pelimo-sheet failed"_qs);
        alone.push_back(*a);
        both.push_back(*b);
    }
    std::sort(alone.begin(), alone.end());
    std::sort(both.begin(), both.end());
    const std::optional<double> sheets = alone[2], withKeys = both[2];
    report(u"pelimo-sheet --sheets 1000 --shuffle, sheets alone: wall"_qs, ms(*sheets), u"(reference)"_qs, true);
    const double ratio = *withKeys / *sheets;
    report(u"  the same with --with-answers (2000 pages): wall"_qs, ms(*withKeys),
           u"<= 2 x sheets alone"_qs, ratio <= 2.0);
    report(u"  ratio"_qs, QString::number(ratio, 'f', 2) + u" x"_qs, u"<= 2"_qs, ratio <= 2.0);
}

QString writeQuestionFile(const QString &path, qsizetype lines, const QList<QByteArray> &questions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray block;
    for (qsizetype i = 0; i < lines; i += 2) {
        block += questions[(i / 2) % questions.size()];
        block += "\r\n\r\n";  // every other line empty
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    return path;
}

void figureQuestionFile(const QString &work, const QList<QByteArray> &questions)
{
    const QString small = writeQuestionFile(work + u"/1M.txt"_qs, 1'000'000, questions);
    const QString large = writeQuestionFile(work + u"/10M.txt"_qs, 10'000'000, questions);
    if (small.isEmpty() || large.isEmpty())
        return fail(u"question file"_qs, u"cannot write the test files"_qs);
    qsizetype count = 0;
    const double t1 = medianMs(7, [&] { count = readQuestionFile(small).size(); }, 1);
    const double t10 = medianMs(3, [&] { count += readQuestionFile(large).size() * 0; }, 1);
    const QString program = binDir() + u"/pelimo-sheet"_qs;
    std::vector<double> checks;
    for (int i = 0; i < 5; ++i)
        checks.push_back(runChild(program, {u"--check"_qs, small}, true).wallMs);
    std::sort(checks.begin(), checks.end());
    QFile::remove(small);
    QFile::remove(large);
    report(u"reading a question file of 1,000,000 lines, half empty"_qs, ms(t1), u"<= 200 ms"_qs, t1 <= 200);
    const double ratio = t10 / t1;
    report(u"  10,000,000 lines (time / time of 1,000,000)"_qs,
           ms(t10) + QStringLiteral(" (x%1)").arg(ratio, 0, 'f', 1), u"<= x11"_qs, ratio <= 11 && count == 500'000);
    report(u"  pelimo-sheet --check of the 1,000,000 lines, start to end"_qs, ms(checks[2]), u"<= 1 s"_qs, checks[2] <= 1000);
}

void figureLongLine(const Sheet &sheet)
{
    Sheet longSheet = sheet;
    const QByteArray unit = sjis::encode(u"「やま」に（のぼ）る＜かな＞。ちょっと、"_qs);
    QByteArray line;
    line.reserve(10 * 1024 * 1024 + unit.size());
    while (line.size() < 10 * 1024 * 1024)
        line += unit;
    longSheet.questions[0] = line;
    QImage image(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
    const double t = medianMs(9, [&] { paint(image, kSheetWidth, kSheetHeight, longSheet); }, 1);
    report(QStringLiteral("a question line of %1 MB drawn in a preview").arg(line.size() / 1048576.0, 0, 'f', 1),
           ms(t), u"median <= 50 ms"_qs, t <= 50);
}

// One line of 100,000 boxes filled, against the mecab command reading the same sentence (the
// answers in place) from a file, whole (-b: not in pieces of 8 KB): the work grows with the
// line, not with its square.
void figureLongLine(Morphology &morphology, const ReadingAids &aids, const QString &work)
{
    QString line, sentence;
    for (int i = 0; i < 50'000; ++i) {
        line += u"「：山」に「：登」る。"_qs;
        sentence += u"山に登る。"_qs;
    }
    const QString mecab = QStandardPaths::findExecutable(u"mecab"_qs);
    const QString in = work + u"/long-line.txt"_qs;
    QFile input(in);
    if (mecab.isEmpty() || !input.open(QIODevice::WriteOnly) || input.write(sentence.toUtf8() + '\n') < 0)
        return fail(u"one line of 100,000 boxes"_qs, u"the mecab command to measure it against (Debian package mecab) is not installed"_qs);
    input.close();
    std::vector<double> walls;
    for (int i = 0; i < 3; ++i) {
        const ChildResult r = runChild(mecab, {u"-b"_qs, u"100000000"_qs, in, u"-o"_qs, work + u"/long-line.mecab"_qs}, true);
        if (!r.ok)
            return fail(u"mecab"_qs, QStringLiteral("exit code %1").arg(r.exitCode));
        walls.push_back(r.wallMs);
    }
    std::sort(walls.begin(), walls.end());
    const QByteArray file = sjis::encode(line + u"\r\n"_qs);
    qsizetype filled = 0;
    const double t = medianMs(3, [&] {
        filled = 0;
        for (const FilledReading &r : fillReadings(morphology, file, sjis::Encoding::ShiftJis, aids).readings)
            filled += !r.reading.isEmpty();
    }, 0);
    report(QStringLiteral("  one line of 100,000 boxes filled (%1 readings); mecab on its sentence %2")
               .arg(filled).arg(ms(walls[1])),
           QStringLiteral("%1 (%2 × mecab)").arg(ms(t)).arg(t / walls[1], 0, 'f', 1), u"<= 5 × mecab"_qs,
           t <= 5 * walls[1]);
}

// MeCab's dictionary is mapped, not read: the first analysis of the process (the analyser made
// and one line read) is quick. Then 1,000 lines of boxes with answers and no readings (those of
// examples/06-kotae.txt with their readings taken out) filled, and the same through
// pelimo-sheet --fill-readings -o, from the start of the process to its end.
void figureReadings(const QString &work)
{
    QElapsedTimer timer;
    timer.start();
    auto morphology = std::make_unique<Morphology>();
    if (!morphology->isAvailable())
        return fail(u"readings"_qs, missingMorphologyMessage());
    const QList<Morpheme> words = morphology->analyze(u"山に登る。"_qs.toUtf8());
    const double first = timer.nsecsElapsed() / 1e6;
    if (words.size() != 4)
        return fail(u"readings"_qs, u"the dictionary splits 山に登る。 wrongly"_qs);
    report(u"readings: the first analysis (the dictionary opened)"_qs, ms(first), u"<= 200 ms"_qs, first <= 200);

    QFile examples(QStringLiteral(PELIMO_SOURCE_DIR "/examples/06-kotae.txt"));
    if (!examples.open(QIODevice::ReadOnly))
        return fail(u"readings"_qs, u"cannot read examples/06-kotae.txt"_qs);
    const QStringList lines = sjis::toUnicode(examples.readAll())
                                  .remove(QRegularExpression(u"(?<=[「｢（(])[^：:」｣）)]*(?=[：:])"_qs))
                                  .split(u"\r\n"_qs, Qt::SkipEmptyParts);
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += lines[i % lines.size()] + u"\r\n"_qs;
    const QByteArray file = sjis::encode(text);
    // As pelimo-sheet fills: with the kanji's readings and the counters.
    const KanjiGrades kanji;
    const CounterTable counters;
    const ReadingAids aids{kanji.isAvailable() ? &kanji : nullptr, &counters};
    qsizetype filled = 0;
    const double t = medianMs(5, [&] {
        filled = 0;
        for (const FilledReading &r : fillReadings(*morphology, file, sjis::Encoding::ShiftJis, aids).readings)
            filled += !r.reading.isEmpty();
    }, 1);
    report(QStringLiteral("  1,000 lines filled (%1 readings)").arg(filled), ms(t), u"<= 1 s"_qs, t <= 1000);

    const QString program = binDir() + u"/pelimo-sheet"_qs;
    const QString in = work + u"/yomi-1000.txt"_qs, out = work + u"/yomi-1000-filled.txt"_qs;
    QFile input(in);
    if (!input.open(QIODevice::WriteOnly) || input.write(file) != file.size())
        return fail(u"readings"_qs, u"cannot write the test file"_qs);
    input.close();
    std::vector<double> walls;
    for (int i = 0; i < 3; ++i) {
        const ChildResult r = runChild(program, {u"--fill-readings"_qs, in, u"-o"_qs, out}, true);
        if (!r.ok)
            return fail(u"pelimo-sheet --fill-readings"_qs, QStringLiteral("exit code %1").arg(r.exitCode));
        walls.push_back(r.wallMs);
    }
    std::sort(walls.begin(), walls.end());
    report(u"  pelimo-sheet --fill-readings of those 1,000 lines: wall"_qs, ms(walls[1]), u"<= 1 s"_qs, walls[1] <= 1000);
    figureLongLine(*morphology, aids, work);
}

// From the start of the process to the main window's first frame, on the offscreen
// platform: Qt's own painting log says when the window has been drawn and flushed.
void figureStartUp(const QString &work)
{
    const QString program = binDir() + u"/pelimo"_qs;
    if (!QFileInfo(program).isExecutable())
        return fail(u"program start"_qs, program + u" is missing"_qs);
    QDir().mkpath(work + u"/config"_qs);
    QDir().mkpath(work + u"/runtime"_qs);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, work + u"/config"_qs);
    env.insert(u"XDG_RUNTIME_DIR"_qs, work + u"/runtime"_qs);
    env.insert(u"QT_LOGGING_RULES"_qs, u"qt.widgets.painting=true"_qs);
    env.insert(u"QT_MESSAGE_PATTERN"_qs, u"%{message}"_qs);
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setReadChannel(QProcess::StandardError);
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        bool shown = false;
        QByteArray pending;
        while (!shown && process.waitForReadyRead(5000)) {
            pending += process.readAllStandardError();
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.startsWith("Flushing QRegion") && line.contains("TForm1")) {
                    shown = true;
                    break;
                }
            }
        }
        const double t = timer.nsecsElapsed() / 1e6;
        process.kill();
        process.waitForFinished(5000);
        if (!shown)
            return fail(u"program start"_qs, u"the main window was never drawn"_qs);
        if (i > 0)  // the first start fills the disk cache
            times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    const double t = times[times.size() / 2];
    report(u"program start to the main window shown (offscreen)"_qs, ms(t), u"median <= 300 ms"_qs, t <= 300);
}

// A question file opened in the main window, from the click on 開く to the window drawn
// again: read, checked and its first twenty taken, with a preview shown of the file before.
// The one-line files are as the window test's 100 MB line: letters, kanji, then ＝ after ＝.
void figureOpen(const QString &work)
{
    const QString small = QStringLiteral(PELIMO_SOURCE_DIR "/examples/20-mondai.txt");
    auto oneLine = [&](qint64 bytes) {
        const QString path = work + QStringLiteral("/line-%1.txt").arg(bytes);
        QFile file(path);
        const QByteArray line = QByteArray(bytes / 2, 'A') + QByteArray(bytes / 4, '\x8A').replace("\x8A\x8A", "\x8A\xBF")
                                + QByteArray(bytes / 4, '\x81');
        return file.open(QIODevice::WriteOnly) && file.write(line) == line.size() ? path : QString();
    };
    const QString mega = oneLine(1 << 20), hundred = oneLine(100 << 20);
    if (mega.isEmpty() || hundred.isEmpty())
        return fail(u"open"_qs, u"cannot write the one-line files"_qs);
    Program program(work + u"/open-settings.reg"_qs);
    TForm1 &form = program.Form1;
    form.show();
    for (int i = 0; i < 100 && !form.isVisible(); ++i)
        QCoreApplication::processEvents();
    auto open = [&](const QString &path) {
        QTimer::singleShot(0, [&] {
            // As a user types the path: selectFile would take the name in the folder shown.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *field = dialog ? dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs) : nullptr;
            auto *buttons = dialog ? dialog->findChild<QDialogButtonBox *>(u"buttonBox"_qs) : nullptr;
            if (!field || !buttons) {
                if (dialog)
                    dialog->reject();
                return;
            }
            field->setText(path);
            QCoreApplication::processEvents();
            buttons->button(QDialogButtonBox::Open)->click();
        });
        form.Button1->click();
        QCoreApplication::processEvents();
    };
    open(small);
    form.BtnPreview->click();
    const struct {
        QString name, path;
        int runs;
    } files[] = {{u"examples/20-mondai.txt"_qs, small, 9}, {u"a one-line file of 1 MB"_qs, mega, 9}, {u"a one-line file of 100 MB"_qs, hundred, 3}};
    for (const auto &f : files) {
        // The open before each run is of the small file again, as a teacher's next file is.
        std::vector<double> times;
        for (int i = 0; i < f.runs; ++i) {
            open(small);
            QElapsedTimer timer;
            timer.start();
            open(f.path);
            times.push_back(timer.nsecsElapsed() / 1e6);
            if (QFileInfo(form.OpenDialog1->selectedFiles().value(0)) != QFileInfo(f.path))
                return fail(u"open"_qs, u"the window did not take "_qs + f.path);
        }
        std::sort(times.begin(), times.end());
        const double t = times[times.size() / 2];
        const double target = f.path == hundred ? 10000 : 300;
        report(u"opening "_qs + f.name + u" in the window (offscreen)"_qs, ms(t), u"median <= "_qs + ms(target), t <= target);
    }
}

// One print through a private CUPS scheduler, from the landscape set-up to the job being
// accepted by the spooler.
void figurePrint(const Sheet &sheet, const QString &cupsDir)
{
    Printer printer;
    std::vector<double> times;
    QString lastDocument;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        try {
            PrinterSink sink(printer);
            render(sheet.job(), sink);
        } catch (const Failure &f) {
            return fail(u"print"_qs, f.message());
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
        lastDocument = QStringLiteral("%1/jobs/%2.pdf").arg(cupsDir).arg(printer.lastJobId());
    }
    // The backend writes the job after the spooler has taken it.
    qint64 size = -1;
    for (int i = 0; i < 400; ++i) {
        const qint64 now = QFileInfo(lastDocument).size();
        if (now > 0 && now == size)
            break;
        size = now;
        QThread::msleep(50);
    }
    if (size <= 1024)
        std::fprintf(stderr, "pelimo-bench: %lld bytes at %s; the jobs folder holds: %s\n", static_cast<long long>(size), qPrintable(lastDocument),
                     qPrintable(QDir(cupsDir + u"/jobs"_qs).entryList(QDir::Files).join(u' ')));
    std::sort(times.begin(), times.end());
    const double t = times[times.size() / 2];
    report(u"one print through the CUPS queue until handed over"_qs, ms(t), u"median <= 300 ms"_qs, t <= 300);
    report(u"  the job's document"_qs, QString::number(size / 1024.0, 'f', 1) + u" KB"_qs, u"<= 100 KB"_qs,
           size > 0 && size <= 100 * 1024);
}

// A settings file of `megabytes` MB: one key of values, one in eight with a Japanese name, and
// one hex value continued over many lines that fills the last megabyte. Written a block at a
// time, so that a large one is never held whole. Gives its size, or -1.
qint64 writeSettingsStore(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QByteArray block("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mivo]\r\n");
    const QByteArray japanese = sjis::encode(u"設定の名前"_qs);
    qint64 written = 0;
    auto flush = [&] {
        if (file.write(block) != block.size())
            return false;
        written += block.size();
        block.clear();
        return true;
    };
    for (int i = 0; written + block.size() < (megabytes - 1) * 1048576; ++i) {
        block += '"' + (i % 8 ? QByteArray("Value") : japanese) + QByteArray::number(i) + "\"=\"" + QByteArray(20, 'x') + "\"\r\n";
        if (block.size() > (1 << 20) && !flush())
            return -1;
    }
    block += "\"Long\"=hex:41";
    while (written + block.size() < megabytes * 1048576)
        block += ",\\\r\n  42,43,44,45,46,47,48,49,4a,4b,4c,4d,4e,4f,50,51,52,53,54,55,56,57,58,59";
    block += "\r\n\r\n";
    return flush() ? written : -1;
}

// The resident memory of this process now, in kilobytes.
long residentKb()
{
    QFile statm(u"/proc/self/statm"_qs);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A settings file of 10 MB (a key of 200,000 values): read whole, and one value written (which
// re-reads it under the lock and replaces it). Then one of 200 MB, read: the time in proportion
// to the 10 MB target, and the memory a small multiple of the file.
void figureSettings(const QString &work)
{
    const QString path = settingsFilePath(work + u"/settings"_qs);
    QDir().mkpath(work + u"/settings/pelimo"_qs);
    const qint64 bytes = writeSettingsStore(path, 10);
    if (bytes < 0)
        return fail(u"settings"_qs, u"cannot write the settings file"_qs);
    const QString size = QString::number(bytes / 1048576.0, 'f', 1);
    try {
        // One store for the run, as the window's session has: it keeps what it read or wrote last.
        SettingsStore store(path);
        const double read = medianMs(5, [&] { store.ReadSetting(kQuestionMessageSetting); });
        report(QStringLiteral("reading a settings file of %1 MB").arg(size), ms(read), u"median <= 100 ms"_qs, read <= 100);
        int n = 0;
        const double write = medianMs(5, [&] { store.WriteSetting(kQuestionMessageSetting, QByteArray::number(++n)); });
        report(u"  one setting written to it"_qs, ms(write), u"median <= 100 ms"_qs, write <= 100);
        // One write to a store made anew, after `before`: the median of five.
        auto writeToNewStore = [&](const std::function<void()> &before) {
            std::vector<double> times;
            for (int i = 0; i < 5; ++i) {
                if (writeSettingsStore(path, 10) < 0)
                    throw Failure(u"cannot write the settings file"_qs);
                before();
                QElapsedTimer timer;
                timer.start();
                store.WriteSetting(kQuestionMessageSetting, QByteArray::number(++n));
                times.push_back(timer.nsecsElapsed() / 1e6);
            }
            std::sort(times.begin(), times.end());
            return times[2];
        };
        // A write after another program changed the file cannot reuse the store this copy read
        // or wrote last.
        const double changed = writeToNewStore([] {});
        report(u"  ... when another program changed the file in between"_qs, ms(changed), u"median <= 100 ms"_qs,
               changed <= 100);
        // The window's first write: the store was read at start.
        const double afterRead = writeToNewStore([&] { loadSheetDefaults(store, [](const QString &) {}); });
        report(u"  ... the first write after the start's read"_qs, ms(afterRead), u"median <= 100 ms"_qs,
               afterRead <= 100);

        const qint64 bigBytes = writeSettingsStore(path, 200);
        if (bigBytes < 0) {
            fail(u"settings, 200 MB"_qs, u"cannot write the settings file"_qs);
        } else {
            const long before = residentKb();
            const double big = medianMs(3, [&] { store.ReadSetting(kQuestionMessageSetting); }, 0);
            const double peakMb = (peakResidentKb() - before) / 1024.0;
            const double ratio = big / read;
            // At the rate the 10 MB target allows: 20 times the file, 20 times the time.
            report(QStringLiteral("  %1 MB (time / time of %2 MB)").arg(bigBytes / 1048576.0, 0, 'f', 0).arg(size),
                   ms(big) + QStringLiteral(" (x%1)").arg(ratio, 0, 'f', 1), u"<= 2 s"_qs, big <= 2000);
            report(u"  peak memory reading it, over the process before"_qs, QString::number(peakMb, 'f', 0) + u" MB"_qs,
                   u"<= 3 x the file"_qs, peakMb * 1048576 <= 3.0 * bigBytes);
        }
    } catch (const Failure &f) {
        fail(u"settings"_qs, f.message());
    }
    QFile::remove(path);
}

bool wanted(const QStringList &words, const QString &name)
{
    return words.isEmpty() || std::any_of(words.begin(), words.end(), [&](const QString &w) { return name.contains(w); });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "pelimo-bench: no temporary folder\n");
        return 1;
    }
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);

    // The print scheduler must be known before the printer layer first asks for printers. The
    // test suite's fixture starts it in a short folder of its own and writes that folder's path
    // into the record.
    const QString cupsRecord = work.path() + u"/scheduler.path"_qs;
    const QString fixture = QStringLiteral(PELIMO_SOURCE_DIR "/tests/cups/cupsd-fixture.sh");
    QString cupsDir;
    QString cupsProblem = u"the private CUPS scheduler did not start"_qs;
    if (wanted(words, u"print"_qs)) {
        QProcess start;
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(u"sh"_qs, {fixture, u"start"_qs, cupsRecord});
        start.waitForFinished(60000);
        QFile record(cupsRecord);
        const QString line = record.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(record.readLine()).trimmed() : QString();
        if (start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0 && line.startsWith(u'/')) {
            cupsDir = line;
            qputenv("CUPS_SERVER", QFile::encodeName(cupsDir + u"/cups.sock"_qs));
        } else if (!line.isEmpty()) {
            cupsProblem = line.startsWith(u"SKIPPED: "_qs) ? line.mid(9) : line;  // why it cannot run here
        }
    }
    const bool cups = !cupsDir.isEmpty();

    QApplication app(argc, argv);
    Sheet sheet;
    sheet.questions = twentyQuestions();
    if (sheet.questions.size() != kMaxQuestions) {
        std::fprintf(stderr, "pelimo-bench: cannot read the example questions\n");
        return 1;
    }
    std::printf("%-58s %-22s %-24s\n", "figure", "measured", "target");
    if (wanted(words, u"preview"_qs))
        figurePreview(sheet);
    if (wanted(words, u"pdf"_qs))
        figurePdfPage(sheet, work.path());
    if (wanted(words, u"raster"_qs))
        figureRaster300(sheet);
    if (wanted(words, u"sheets"_qs)) {
        const QString questionsFile = QStringLiteral(PELIMO_SOURCE_DIR "/examples/20-mondai.txt");
        figureSheets(questionsFile, work.path());
    }
    if (wanted(words, u"images"_qs))
        figureImages(QStringLiteral(PELIMO_SOURCE_DIR "/examples/20-mondai.txt"), work.path());
    if (wanted(words, u"keys"_qs))
        figureKeys(QStringLiteral(PELIMO_SOURCE_DIR "/examples/06-kotae.txt"), work.path());
    if (wanted(words, u"file"_qs))
        figureQuestionFile(work.path(), sheet.questions);
    if (wanted(words, u"line"_qs))
        figureLongLine(sheet);
    if (wanted(words, u"start"_qs))
        figureStartUp(work.path());
    if (wanted(words, u"open"_qs))
        figureOpen(work.path());
    if (wanted(words, u"readings"_qs))
        figureReadings(work.path());
    if (wanted(words, u"settings"_qs))
        figureSettings(work.path());
    if (wanted(words, u"print"_qs)) {
        if (cups)
            figurePrint(sheet, cupsDir);
        else
            fail(u"print"_qs, cupsProblem);
    }
    if (wanted(words, u"print"_qs))
        QProcess::execute(u"sh"_qs, {fixture, u"stop"_qs, cupsRecord});

    const auto missed = std::count_if(g_rows.begin(), g_rows.end(), [](const Row &r) { return !r.met; });
    std::printf("\n%zu figures, %lld missed their targets\n", g_rows.size(), static_cast<long long>(missed));
    return g_anyFailed ? 1 : 0;
}
