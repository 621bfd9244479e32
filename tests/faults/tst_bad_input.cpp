// Bad input end to end: files no question file should look like, and awkward file names,
// given to the main window (open and preview) and to pelimo-sheet (run as a child whose time
// and peak memory are measured). The big inputs are made here, in a temporary folder.
#include "core/morphology.h"
#include "core/sjis.h"
#include "ui/chmhelp.h"
#include "ui/fmain.h"

#include "tests/support/peakmemory.h"
#include "tests/support/tst_fmain_common.h"
#include "tests/support/pelimosaid.h"
#include "tests/support/testpaths.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pelimo;
using namespace pelimo::testing;
using pelimo::test::kSanitized;
using pelimo::test::peakKbSinceReset;
using pelimo::test::resetPeak;

namespace {

// What pelimo-sheet said beside what the check says of the question file (lines that start with
// one of `args` and a colon, as the check names its lines) and the seed it chose: these it says
// of any file with problems, or of a drawn run, and they are tested in tst_pelimo_sheet.
QString besidesTheCheck(const QString &err, const QStringList &args)
{
    static const QRegularExpression seed(u"^seed: \\d+ \\(--seed \\d+ makes these sheets and their keys again\\)$"_qs);
    QStringList kept;
    for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts)) {
        const bool check = std::any_of(args.begin(), args.end(), [&](const QString &a) {
            return !a.startsWith(u'-') && line.startsWith(a + u':');
        });
        if (!check && !seed.match(line).hasMatch())
            kept << line + u'\n';
    }
    return kept.join(QString());
}

const QString kSheet = testpaths::binaryDir() + u"/bin/pelimo-sheet"_qs;
// Stands for commands a shell would run if a name ever went through one.
const QString kAwkward = u"-q $(touch pwned) `touch pwned2` \"x\" 'y' ; &"_qs;
// The same without the double quotes, which Qt's file dialog takes as quoting several names.
const QString kAwkwardUnquoted = u"-q $(touch pwned) `touch pwned2` 'y' ; &"_qs;

struct Child {
    bool finished = false; // on its own, within the time allowed
    bool exited = false;   // by exit(), not by a signal
    int code = -1;
    long peakKb = 0;
    qint64 ms = 0;
    QString err;    // what pelimo-sheet said there, without the libraries' words
    QString allErr; // all of standard error
};

// Runs a program in `dir` with a bound on its time, and optionally on the size of the files
// it writes (a full disk) and with variables of its own (NAME=VALUE); returns how it ended and
// its peak resident memory.
Child runChild(const QString &program, const QStringList &args, const QString &dir, int seconds,
               rlim_t fileSizeLimit = RLIM_INFINITY, const QStringList &environment = {})
{
    // The child's environment is made before the fork: the child only calls what is safe there.
    QList<QByteArray> variables;
    // Qt's PNG writer leaks its buffer when libpng gives up on a full disk; that report would
    // hide the program's own last line. Other tests look for leaks of pelimo-sheet.
    if (kSanitized)
        variables << "ASAN_OPTIONS=detect_leaks=0";
    for (const QString &v : environment)
        variables << QFile::encodeName(v);
    std::vector<char *> envp;
    for (char **e = environ; *e; ++e) {
        const QByteArray name = QByteArray(*e, std::strcspn(*e, "=")) + '=';
        if (std::none_of(variables.begin(), variables.end(), [&](const QByteArray &v) { return v.startsWith(name); }))
            envp.push_back(*e);
    }
    for (QByteArray &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const QByteArray errPath = QFile::encodeName(dir + u"/.stderr"_qs);
    QList<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString &a : args)
        argBytes << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray dirBytes = QFile::encodeName(dir);

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        if (::chdir(dirBytes.constData()) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    Child child;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (timer.elapsed() > seconds * 1000) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            child.ms = timer.elapsed();
            return child;
        }
        ::usleep(5000);
    }
    child.finished = true;
    child.ms = timer.elapsed();
    child.exited = WIFEXITED(status);
    child.code = child.exited ? WEXITSTATUS(status) : -1;
    child.peakKb = usage.ru_maxrss;
    QFile err(QFile::decodeName(errPath));
    if (err.open(QIODevice::ReadOnly))
        child.allErr = QString::fromUtf8(err.readAll());
    child.err = pelimo::test::pelimoSaid(child.allErr, args);
    err.remove();
    return child;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_record;

    QString in(const QString &name) const { return m_dir.filePath(name); }

public slots:
    // The desktop's handler for local pages, written down.
    void openPage(const QUrl &url)
    {
        QFile file(m_record);
        if (file.open(QIODevice::Append))
            file.write((u"page\n"_qs + url.toLocalFile() + u'\0').toUtf8());
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void window_data();
    void window();
    void sheet_data();
    void sheet();
    void sheetBatchOnFullDisk_data();
    void sheetBatchOnFullDisk();
    void librariesWordsAreNotTheSheets();
    void sheetTargets_data();
    void sheetTargets();
    void sheetUnderMemoryLimit_data();
    void sheetUnderMemoryLimit();
    void sheetWithBrokenDictionary_data();
    void sheetWithBrokenDictionary();
    void helpGetsAwkwardFoldersAsOneArgument_data();
    void helpGetsAwkwardFoldersAsOneArgument();
};

void TestBadInput::initTestCase()
{
    // pelimo-sheet speaks English here, whatever the developer's locale (tst_sheet_language
    // runs it in others).
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QVERIFY(m_dir.isValid());
    QApplication::setApplicationDisplayName(u"Pelimo"_qs);
    QRandomGenerator random(4711);
    QByteArray bytes(4 << 20, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    QVERIFY(writeFile(in(u"random.bin"_qs), bytes));
    bytes.replace('\0', '\x01');
    QVERIFY(writeFile(in(u"random-no-nul.txt"_qs), bytes));
    QVERIFY(writeFile(in(u"long.txt"_qs), QByteArray(50 << 20, 'A') + QByteArray(25 << 20, '\x8A').replace("\x8A\x8A", "\x8A\xBF")
                                            + QByteArray(25 << 20, '\x81')));
    QVERIFY(writeFile(in(u"lead.txt"_qs), (QByteArray(5000, '\x81') + "\r\n").repeated(20) + QByteArray(7, '\x9F')));
    QVERIFY(writeFile(in(u"brackets.txt"_qs), QByteArray("\x81\x75").repeated(100000) + "\r\n" + QByteArray(100000, '(')
                                                + "\r\n" + QByteArray("\x81\x69").repeated(100000)));
    QVERIFY(writeFile(in(u"short-lines.txt"_qs), QByteArray("a\n").repeated(10'000'000)));
    // 「や：山」 three million times on one line.
    QVERIFY(writeFile(in(u"answers.txt"_qs), QByteArray("\x81\x75\x82\xE2\x81\x46\x8E\x52\x81\x76").repeated(3'000'000)));
    // Twenty sound questions, 「やま」に登る: sheets of some size that the check says nothing of.
    QVERIFY(writeFile(in(u"sound.txt"_qs), QByteArray("\x81\x75\x82\xE2\x82\xDC\x81\x76\x82\xC9\x93\x6F\x82\xE9\r\n").repeated(20)));
    QVERIFY(writeFile(in(kAwkward + u".txt"_qs), "ABC\r\nDEF\r\n"));
    QVERIFY(writeFile(in(kAwkwardUnquoted + u".txt"_qs), "ABC\r\nDEF\r\n"));
    QVERIFY(QDir().mkpath(in(u"folder.txt"_qs)));
    QVERIFY(::mkfifo(QFile::encodeName(in(u"fifo.txt"_qs)).constData(), 0644) == 0);
    m_record = in(u"calls"_qs);
}

void TestBadInput::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"file"_qs);
}

// The window opens each file and draws its preview, or says why it cannot open it; the
// memory the whole case takes stays within `maxMb`.
void TestBadInput::window_data()
{
    QTest::addColumn<QString>("file"); // in the test's folder, or an absolute path
    QTest::addColumn<QString>("error"); // how the error box's text ends; empty: none
    QTest::addColumn<int>("maxMb");

    const QString notAFile = u"は開けません。通常のファイルではありません."_qs;
    QTest::newRow("random bytes") << u"random.bin"_qs << QString() << 100;
    QTest::newRow("random bytes, no NUL") << u"random-no-nul.txt"_qs << QString() << 100;
    QTest::newRow("100 MB single line") << u"long.txt"_qs << QString() << 400;
    QTest::newRow("lead bytes only") << u"lead.txt"_qs << QString() << 100;
    // As lists, ten million questions would take some 500 MB; only twenty take part.
    QTest::newRow("10,000,000 one-letter lines") << u"short-lines.txt"_qs << QString() << 100;
    QTest::newRow("100,000 opening brackets") << u"brackets.txt"_qs << QString() << 100;
    QTest::newRow("awkward name") << kAwkwardUnquoted + u".txt"_qs << QString() << 100;
    QTest::newRow("a pipe") << u"fifo.txt"_qs << notAFile << 100;
    QTest::newRow("endless device") << u"/dev/zero"_qs << notAFile << 100;
    QTest::newRow("missing") << u"missing.txt"_qs << u"は開けません。No such file or directory."_qs << 100;
}

void TestBadInput::window()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(int, maxMb);
    const QString path = file.startsWith(u'/') ? file : in(file);
    const QByteArray before = QFileInfo(path).isFile() ? readFile(path) : QByteArray();

    const bool measured = resetPeak();
    const long baseKb = peakKbSinceReset();
    QElapsedTimer timer;
    timer.start();
    {
        Program program(pelimo::test::settingsFilePath());
        TForm1 &form = program.Form1;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList shown;
        QList<ModalAnswers::Step> steps{chooseFile(path)};
        if (!error.isEmpty())
            steps << acknowledgeError(&shown);
        ModalAnswers answers(steps, 60000);
        form.Button1->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
        if (!error.isEmpty()) {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].endsWith(error) && shown[0].contains(path), qPrintable(shown[0]));
            QVERIFY(!form.BtnPreview->isEnabled());
        } else {
            QVERIFY(form.BtnPreview->isEnabled());
            form.BtnPreview->click();
            QVERIFY(form.btnPrint->isEnabled());
            const QImage preview = previewImage(form);
            // A sheet was drawn: its frame and text are dark on white.
            QVERIFY(countPixels(preview, qRgb(255, 255, 255)) > preview.width() * preview.height() / 2);
            QVERIFY(countPixels(preview, qRgb(0, 0, 0)) > 100);
            form.PaintBox1->repaint();
        }
    }
    const long peakMb = (peakKbSinceReset() - baseKb) / 1024;
    qInfo("%lld ms, %ld MB more at the peak", timer.elapsed(), peakMb);
    // Only a hang fails here: some ten times what the case takes on a quiet machine, whose
    // worst (the 100 MB line) takes 10 s, or a minute under the sanitizers.
    const qint64 hang = kSanitized ? 600000 : 120000;
    QVERIFY2(timer.elapsed() < hang, qPrintable(u"took over %1 s"_qs.arg(hang / 1000)));
    if (measured && !kSanitized)
        QVERIFY2(peakMb < maxMb, qPrintable(QString::number(peakMb)));
    if (!before.isEmpty())
        QVERIFY(readFile(path) == before); // opening writes nothing
    QVERIFY(!QFile::exists(in(u"pwned"_qs)) && !QFile::exists(in(u"pwned2"_qs)));
}

// pelimo-sheet on the same inputs and on outputs it cannot or must not write. "@" stands for
// the test's folder; each case runs in a fresh work folder where "keep.pdf" and "keep.png"
// already hold something that must survive.
void TestBadInput::sheet_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("fileSizeLimit"); // 0: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");    // in the one line on stderr; empty: nothing there
    QTest::addColumn<QStringList>("written"); // new files in the work folder
    QTest::addColumn<int>("maxMb");

    const QStringList none;
    const QStringList outPng{u"out.png"_qs};
    QTest::newRow("random bytes") << QStringList{u"@/random.bin"_qs, u"-o"_qs, u"out.png"_qs} << 0 << 0 << QString() << outPng << 150;
    QTest::newRow("random bytes, no NUL")
        << QStringList{u"@/random-no-nul.txt"_qs, u"-o"_qs, u"out.pdf"_qs} << 0 << 0 << QString() << QStringList{u"out.pdf"_qs} << 150;
    QTest::newRow("100 MB single line") << QStringList{u"@/long.txt"_qs, u"-o"_qs, u"out.png"_qs} << 0 << 0 << QString() << outPng << 400;
    QTest::newRow("lead bytes only") << QStringList{u"@/lead.txt"_qs, u"-o"_qs, u"out.svg"_qs} << 0 << 0 << QString()
                                     << QStringList{u"out.svg"_qs} << 150;
    QTest::newRow("20 drawn of 10 million lines")
        << QStringList{u"@/short-lines.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--pick"_qs, u"20"_qs, u"--seed"_qs, u"1"_qs} << 0 << 0
        << QString() << outPng << 150;
    QTest::newRow("key of a 30 MB line of answers")
        << QStringList{u"@/answers.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--answers"_qs} << 0 << 0 << QString() << outPng << 150;
    QTest::newRow("20 drawn of 10 million lines")
        << QStringList{u"@/short-lines.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--pick"_qs, u"20"_qs, u"--seed"_qs, u"1"_qs} << 0 << 0
        << QString() << outPng << 150;
    QTest::newRow("key of a 30 MB line of answers")
        << QStringList{u"@/answers.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--answers"_qs} << 0 << 0 << QString() << outPng << 150;
    QTest::newRow("100,000 opening brackets")
        << QStringList{u"@/brackets.txt"_qs, u"-o"_qs, u"out.png"_qs} << 0 << 0 << QString() << outPng << 150;
    QTest::newRow("a folder") << QStringList{u"@/folder.txt"_qs, u"-o"_qs, u"out.png"_qs} << 0 << 1
                              << u"it is not a regular file"_qs << none << 150;
    QTest::newRow("a pipe") << QStringList{u"@/fifo.txt"_qs, u"-o"_qs, u"out.png"_qs} << 0 << 1
                            << u"it is not a regular file"_qs << none << 150;
    QTest::newRow("endless device") << QStringList{u"/dev/zero"_qs, u"-o"_qs, u"out.png"_qs} << 0 << 1
                                    << u"it is not a regular file"_qs << none << 150;
    QTest::newRow("awkward names, after --")
        << QStringList{u"-o"_qs, kAwkward + u".png"_qs, u"--"_qs, kAwkward + u".txt"_qs} << 0 << 0 << QString()
        << QStringList{kAwkward + u".png"_qs} << 150;
    QTest::newRow("output in a folder that is a file") << QStringList{u"@/lead.txt"_qs, u"-o"_qs, u"keep.png/out.pdf"_qs}
                                        << 0 << 1 << u"cannot write"_qs << none << 150;
    QTest::newRow("output over an existing folder")
        << QStringList{u"@/lead.txt"_qs, u"-o"_qs, u"sub.pdf"_qs} << 0 << 1 << u"cannot write"_qs << QStringList{u"sub.pdf"_qs} << 150;
    // The size limit holds for standard error too, which is a file here: the question file is
    // one the check says nothing of, so that the one line is not lost behind the check's.
    QTest::newRow("disk full, existing output kept")
        << QStringList{u"@/sound.txt"_qs, u"-o"_qs, u"keep.pdf"_qs} << 4096 << 1 << u"cannot write \""_qs << none << 150;
    QTest::newRow("disk full while writing a PNG")
        << QStringList{u"@/sound.txt"_qs, u"-o"_qs, u"keep.png"_qs} << 1000 << 1
        << u"cannot write \"keep.png\": the disk is full"_qs << none << 150;
    QTest::newRow("disk full while writing an SVG")
        << QStringList{u"@/sound.txt"_qs, u"-o"_qs, u"keep.svg"_qs} << 4096 << 1
        << u"cannot write \"keep.svg\": the disk is full"_qs << none << 150;
    QTest::newRow("output is the question file")
        << QStringList{u"keep.pdf"_qs, u"-o"_qs, u"./keep.pdf"_qs} << 0 << 2 << u"would write over the question file"_qs << none << 150;
    QTest::newRow("numbered output is the question file")
        << QStringList{u"keep-3.png"_qs, u"-o"_qs, u"keep.png"_qs, u"--sheets"_qs, u"4"_qs, u"--number"_qs, u"2"_qs}
        << 0 << 2 << u"would write over the question file"_qs << none << 150;
}

void TestBadInput::sheet()
{
    QFETCH(QStringList, args);
    QFETCH(int, fileSizeLimit);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QStringList, written);
    QFETCH(int, maxMb);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    QVERIFY(QFile::copy(in(kAwkward + u".txt"_qs), work.filePath(kAwkward + u".txt"_qs)));
    const QByteArray kept = "ABC\r\nDEF\r\n";
    for (const QString &name : {u"keep.pdf"_qs, u"keep.png"_qs, u"keep.svg"_qs, u"keep-3.png"_qs})
        QVERIFY(writeFile(work.filePath(name), kept));
    if (QTest::currentDataTag() == QByteArray("output over an existing folder"))
        QVERIFY(QDir().mkpath(work.filePath(u"sub.pdf"_qs)));
    const QStringList before = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    args.replaceInStrings(u"@"_qs, m_dir.path());

    const Child child = runChild(kSheet, args, work.path(), 60, fileSizeLimit > 0 ? rlim_t(fileSizeLimit) : RLIM_INFINITY);
    qInfo("%lld ms, peak %ld MB", child.ms, child.peakKb / 1024);
    QVERIFY2(child.finished, "took over a minute");
    QVERIFY2(child.exited, qPrintable(child.err));
    QCOMPARE(child.code, exitCode);
    const QString said = besidesTheCheck(child.err, args);
    if (message.isEmpty()) {
        QCOMPARE(said, QString());
    } else {
        // The program's own message is the one line; no library has said a word of its own.
        QVERIFY2(said.startsWith(u"pelimo-sheet: "_qs) && said.contains(message), qPrintable(said));
        QCOMPARE(said.count(u'\n'), 1);
    }
    if (!kSanitized)
        QVERIFY2(child.peakKb / 1024 < maxMb, qPrintable(QString::number(child.peakKb / 1024)));

    // Nothing else was made or changed, the outputs are whole, and no name reached a shell.
    QStringList now = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList expected = before + written;
    expected.removeDuplicates();
    expected.sort();
    now.sort();
    QCOMPARE(now, expected);
    for (const QString &name : {u"keep.pdf"_qs, u"keep.png"_qs, u"keep.svg"_qs, u"keep-3.png"_qs})
        QCOMPARE(readFile(work.filePath(name)), kept);
    for (const QString &name : written) {
        if (QFileInfo(work.filePath(name)).isDir())
            continue;
        const QByteArray out = readFile(work.filePath(name));
        if (name.endsWith(u".png"_qs))
            QCOMPARE(QImage::fromData(out).size(), QSize(441, 321));
        else if (name.endsWith(u".pdf"_qs))
            QVERIFY(out.startsWith("%PDF") && out.trimmed().endsWith("%%EOF"));
        else
            QVERIFY(out.trimmed().endsWith("</svg>"));
    }
}

// A batch of PNG or SVG files where the disk is full from the second file on: the first is
// written whole and named as left in place; the second, already there from an earlier day,
// stays as it was. The limit is the size of the first file, measured by a run without it, with
// a seed that draws more long questions for the second sheet than for the first; the files
// are larger than a file's write buffer, so that the second one's write falls short part way.
void TestBadInput::sheetBatchOnFullDisk_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("SVG") << u"svg"_qs;
    QTest::newRow("PNG") << u"png"_qs;
}

void TestBadInput::sheetBatchOnFullDisk()
{
    QFETCH(QString, format);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QByteArray pool;
    for (int i = 0; i < 20; ++i)
        pool += "A\r\n" + u"「かん」字一二三四五六七八九十百千万円年月日\r\n"_qs.toUtf8();
    QVERIFY(writeFile(work.filePath(u"q.txt"_qs), pool));
    const QString first = u"out-1."_qs + format;
    const QString second = u"out-2."_qs + format;
    QStringList args;
    QByteArray whole;
    for (int seed = 1; seed <= 50 && whole.isEmpty(); ++seed) {
        args = QStringList{u"q.txt"_qs, u"-o"_qs, u"out."_qs + format, u"--pick"_qs, u"20"_qs, u"--sheets"_qs, u"2"_qs,
                           u"--seed"_qs, QString::number(seed), u"--scale"_qs, u"6"_qs};
        const Child child = runChild(kSheet, args, work.path(), 60);
        QVERIFY2(child.finished && child.code == 0, qPrintable(child.err));
        const QByteArray bytes = readFile(work.filePath(first));
        if (bytes.size() > 16384 && QFileInfo(work.filePath(second)).size() > bytes.size() + 100)
            whole = bytes;
    }
    QVERIFY2(!whole.isEmpty(), "no seed drew a larger second sheet");
    const QByteArray old = "the sheet of yesterday";
    QVERIFY(QFile::remove(work.filePath(first)));
    QVERIFY(writeFile(work.filePath(second), old));

    const Child child = runChild(kSheet, args, work.path(), 60, rlim_t(whole.size()));
    QVERIFY2(child.finished && child.exited, qPrintable(child.err));
    QCOMPARE(child.code, 1);
    QCOMPARE(child.err, u"pelimo-sheet: cannot write \"%1\": the disk is full or the file is too large; "
                        "written before it and left in place: %2\n"_qs.arg(second, first));
    QCOMPARE(readFile(work.filePath(first)), whole);
    QCOMPARE(readFile(work.filePath(second)), old);
    QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{first, second, u"q.txt"_qs}));
}

// What a library prints beside the program's own line is not compared as the program's: on a
// machine where fonts are being installed, fontconfig reads a font folder that has no cache
// yet and says "write cache: …" when it cannot write one, here under the file-size limit.
void TestBadInput::librariesWordsAreNotTheSheets()
{
    const QString font = u"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"_qs;
    if (!QFileInfo::exists(font))
        QSKIP("no IPA Gothic (fonts-ipafont-gothic) to put in a font folder without a cache");
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString home = work.filePath(u"home"_qs);
    QVERIFY(QDir().mkpath(home + u"/.local/share/fonts"_qs));
    QVERIFY(QFile::copy(font, home + u"/.local/share/fonts/new.ttf"_qs));
    QVERIFY(writeFile(work.filePath(u"q.txt"_qs), u"「かん」字\n"_qs.toUtf8()));

    // At scale 2 the image is larger than the limit.
    const Child child = runChild(kSheet, {u"q.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--scale"_qs, u"2"_qs}, work.path(), 60, 4096,
                                 {u"HOME="_qs + home, u"XDG_DATA_HOME="_qs + home + u"/.local/share"_qs,
                                  u"XDG_CACHE_HOME="_qs + work.filePath(u"cache"_qs)});
    QVERIFY2(child.finished && child.exited, qPrintable(child.allErr));
    QCOMPARE(child.code, 1);
    if (child.allErr == child.err)
        QSKIP("fontconfig said nothing of its cache here, so there was nothing to leave out");
    QCOMPARE(child.err, u"pelimo-sheet: cannot write \"out.png\": the disk is full or the file is too large\n"_qs);
    QVERIFY2(child.allErr.contains(child.err), qPrintable(child.allErr));
}

// pelimo-sheet against outputs that are, or link to, what must not be written: the question
// file among numbered outputs, FIFOs, devices, names too long for a temporary file beside
// them. Each case sets up a fresh folder holding q.txt; "name>target" makes a link, "name|"
// a FIFO, "name/" a folder, "name~" a device (as root a private null device, so that a
// program that replaces it cannot take the system's /dev/null; else a link to it). Nothing there may change, and nothing may be added but `written`.
void TestBadInput::sheetTargets_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("written");

    const QString longName = QString(255 - 7 - 4, u'a');  // the longest name whose temporary file fits
    const QStringList none;
    QTest::newRow("numbered PNG links to the question file")
        << QStringList{u"out-2.png>q.txt"_qs} << QStringList{u"q.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--sheets"_qs, u"3"_qs}
        << 2 << u"'out-2.png' would write over the question file"_qs << none;
    QTest::newRow("numbered SVG links to the question file, negative numbers")
        << QStringList{u"out-No-1.svg>q.txt"_qs}
        << QStringList{u"q.txt"_qs, u"-o"_qs, u"out.svg"_qs, u"--sheets"_qs, u"3"_qs, u"--number"_qs, u"-2"_qs}
        << 2 << u"would write over the question file"_qs << none;
    QTest::newRow("PDF links to the question file")
        << QStringList{u"out.pdf>q.txt"_qs} << QStringList{u"q.txt"_qs, u"-o"_qs, u"out.pdf"_qs} << 2
        << u"would write over the question file"_qs << none;
    QTest::newRow("output is a FIFO") << QStringList{u"p.pdf|"_qs} << QStringList{u"q.txt"_qs, u"-o"_qs, u"p.pdf"_qs} << 1
                                      << u"it is a pipe (FIFO), not a regular file"_qs << none;
    QTest::newRow("output links to a FIFO") << QStringList{u"f|"_qs, u"o.svg>f"_qs}
                                            << QStringList{u"q.txt"_qs, u"-o"_qs, u"o.svg"_qs} << 1 << u"pipe (FIFO)"_qs << none;
    QTest::newRow("numbered output is a FIFO")
        << QStringList{u"out-3.png|"_qs} << QStringList{u"q.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--sheets"_qs, u"3"_qs}
        << 1 << u"\"out-3.png\": it is a pipe"_qs << none;
    QTest::newRow("output links to a device") << QStringList{u"null~"_qs, u"o.pdf>null"_qs}
                                              << QStringList{u"q.txt"_qs, u"-o"_qs, u"o.pdf"_qs} << 1 << u"it is a device"_qs << none;
    QTest::newRow("numbered output is a folder: no sheet written")
        << QStringList{u"out-2.png/"_qs} << QStringList{u"q.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--sheets"_qs, u"3"_qs}
        << 1 << u"it is a folder"_qs << none;
    QTest::newRow("numbered PNG links into no folder: the one written is named")
        << QStringList{u"out-2.png>nowhere/x.png"_qs} << QStringList{u"q.txt"_qs, u"-o"_qs, u"out.png"_qs, u"--sheets"_qs, u"3"_qs}
        << 1 << u"written before it and left in place: out-1.png"_qs << QStringList{u"out-1.png"_qs};
    QTest::newRow("name of 249 bytes") << QStringList{} << QStringList{u"q.txt"_qs, u"-o"_qs, longName + u"a.pdf"_qs} << 1
                                       << u"its name is 249 bytes long, and at most 248"_qs << none;
    QTest::newRow("numbered name of 255 bytes")
        << QStringList{} << QStringList{u"q.txt"_qs, u"-o"_qs, QString(249, u'a') + u".png"_qs, u"--sheets"_qs, u"2"_qs}
        << 1 << u"is 255 bytes long"_qs << none;
    QTest::newRow("name of 248 bytes, twice") << QStringList{} << QStringList{u"q.txt"_qs, u"-o"_qs, longName + u".pdf"_qs}
                                              << 0 << QString() << QStringList{longName + u".pdf"_qs};
}

void TestBadInput::sheetTargets()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QStringList, written);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QByteArray questions = "「やま」に「のぼ」る。\r\n";
    QVERIFY(writeFile(work.filePath(u"q.txt"_qs), questions));
    auto typeOf = [&](const QString &name) {
        struct stat st {};
        return ::lstat(QFile::encodeName(work.filePath(name)).constData(), &st) == 0 ? int(st.st_mode & S_IFMT) : -1;
    };
    QHash<QString, int> types;
    for (const QString &item : setup) {
        const QString name = item.section(u'>', 0, 0).chopped(item.contains(u'>') ? 0 : 1);
        const QByteArray path = QFile::encodeName(work.filePath(name));
        if (item.endsWith(u'~'))
            QVERIFY(::geteuid() == 0 ? ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
                                     : ::symlink("/dev/null", path.constData()) == 0);
        else if (item.contains(u'>'))
            QVERIFY(::symlink(QFile::encodeName(item.section(u'>', 1)).constData(), path.constData()) == 0);
        else if (item.endsWith(u'|'))
            QVERIFY(::mkfifo(path.constData(), 0644) == 0);
        else
            QVERIFY(QDir().mkpath(work.filePath(name)));
        types[name] = typeOf(name);
    }
    const QStringList before = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    // A second run finds its own output there, as a teacher running it again would.
    for (int run = 0; run < (exitCode == 0 ? 2 : 1); ++run) {
        const Child child = runChild(kSheet, args, work.path(), 60);
        QVERIFY2(child.finished, "took over a minute");
        QVERIFY2(child.exited, qPrintable(child.err));
        QCOMPARE(child.code, exitCode);
        if (message.isEmpty()) {
            QCOMPARE(child.err, QString());
        } else {
            QCOMPARE(child.err.count(u'\n'), 1);
            QVERIFY2(child.err.startsWith(u"pelimo-sheet: "_qs) && child.err.contains(message), qPrintable(child.err));
        }
    }
    QFile::remove(work.filePath(u".stderr"_qs));
    QStringList now = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QStringList expected = before + written;
    expected.sort();
    now.sort();
    QCOMPARE(now, expected);
    QCOMPARE(readFile(work.filePath(u"q.txt"_qs)), questions);
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        QCOMPARE(typeOf(it.key()), it.value());
    for (const QString &name : written)
        QVERIFY(readFile(work.filePath(name)).startsWith(name.endsWith(u".png"_qs) ? "\x89PNG" : "%PDF"));
}

// pelimo-sheet under a bound on its memory (ulimit -v 300 MB): millions of short lines, of
// which twenty are drawn, fit, also drawn from as a pool; so does the key of a line of
// millions of answered boxes, as its sheet does; a file that cannot fit ends in one line, not
// an abort.
void TestBadInput::sheetUnderMemoryLimit_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("20 million one-byte lines") << QByteArray("x\n") << 20'000'000 << QStringList() << 0 << QString();
    QTest::newRow("20 million one-byte lines, 20 drawn a sheet")
        << QByteArray("x\n") << 20'000'000 << QStringList{u"--pick"_qs, u"20"_qs, u"--sheets"_qs, u"3"_qs} << 0 << QString();
    // 「や：山」 three million times on one line, 30 MB.
    QTest::newRow("key of a line of 3 million answers")
        << QByteArray("\x81\x75\x82\xE2\x81\x46\x8E\x52\x81\x76") << 3'000'000 << QStringList{u"--answers"_qs} << 0
        << QString();
    QTest::newRow("100 MB of UTF-8 to convert") << u"あ\n"_qs.toUtf8() << 25'000'000 << QStringList() << 1
                                                << u"pelimo-sheet: out of memory"_qs;
    // The dictionary reads only what is drawn, and a long line a piece at a time.
    QTest::newRow("20 million one-byte lines, 20 drawn a sheet with furigana")
        << QByteArray("x\n") << 20'000'000 << QStringList{u"--pick"_qs, u"20"_qs, u"--seed"_qs, u"1"_qs, u"--furigana-above"_qs, u"1"_qs}
        << 0 << QString();
    QTest::newRow("furigana beside a line of 2 MB") << sjis::encode(u"山に登る"_qs) << 250'000
                                                    << QStringList{u"--furigana-above"_qs, u"1"_qs} << 0 << QString();
    QTest::newRow("the reading of one box in a line of 20 MB")
        << sjis::encode(u"「：山」"_qs) + sjis::encode(u"に登る"_qs).repeated(3'400'000) << 1 << QStringList{u"--fill-readings"_qs}
        << 0 << u"1: 山 → やま\nreadings: 1 filled, 0 of them to check (marked ?); left without a reading: 0"_qs;
}

void TestBadInput::sheetUnderMemoryLimit()
{
    if (kSanitized)
        QSKIP("the sanitizers reserve more address space than the bound");
    QFETCH(QByteArray, line);
    QFETCH(int, lines);
    QFETCH(QStringList, options);
    if ((options.contains(u"--furigana-above"_qs) || options.contains(u"--fill-readings"_qs)) && !Morphology().isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8)");
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QVERIFY(writeFile(work.filePath(u"q.txt"_qs), line.repeated(lines)));
    const Child child = runChild(u"/bin/sh"_qs,
                                 QStringList{u"-c"_qs, u"ulimit -v 300000 && exec \"$0\" q.txt -o out.pdf \"$@\""_qs, kSheet}
                                     + options,
                                 work.path(), 60);
    qInfo("%lld ms, peak %ld MB", child.ms, child.peakKb / 1024);
    QVERIFY2(child.finished, "took over a minute");
    QVERIFY2(child.exited, qPrintable(child.err));
    QCOMPARE(child.code, exitCode);
    QCOMPARE(besidesTheCheck(child.err, {u"q.txt"_qs}).trimmed(), message);
    QCOMPARE(QFile::exists(work.filePath(u"out.pdf"_qs)), exitCode == 0);
}

// MeCab's files where its resource file says, but wrong: FIFOs (which MeCab would wait on for
// ever), a device that never ends, missing files and folders, an EUC-JP dictionary and a
// corrupt one. --fill-readings ends at once with one line that names the file or folder and
// what is wrong, and writes nothing. "@" is the copy of the installed dictionary (links to its
// files, but for the one the case replaces), "%" the case's folder.
void TestBadInput::sheetWithBrokenDictionary_data()
{
    QTest::addColumn<QString>("rc");       // MECABRC; empty: the rc file written in the folder
    QTest::addColumn<QString>("dicdir");   // the rc's dicdir
    QTest::addColumn<QString>("replaced"); // the file of the copy made something else
    QTest::addColumn<QString>("as");       // fifo, garbage, or missing
    QTest::addColumn<QString>("message");
    const QString notRegular = u"it is not a regular file"_qs;
    QTest::newRow("the resource file a FIFO") << u"%/rc-fifo"_qs << u"@"_qs << u"%/rc-fifo"_qs << u"fifo"_qs
                                               << u"cannot open MeCab's resource file \"%/rc-fifo\": "_qs + notRegular;
    QTest::newRow("the resource file /dev/zero") << u"/dev/zero"_qs << u"@"_qs << QString() << QString()
                                                 << u"cannot open MeCab's resource file \"/dev/zero\": "_qs + notRegular;
    QTest::newRow("dicrc a FIFO") << QString() << u"@"_qs << u"@/dicrc"_qs << u"fifo"_qs
                                  << u"cannot open MeCab's resource file \"@/dicrc\": "_qs + notRegular;
    QTest::newRow("sys.dic a FIFO") << QString() << u"@"_qs << u"@/sys.dic"_qs << u"fifo"_qs
                                    << u"cannot open MeCab's dictionary file \"@/sys.dic\": "_qs + notRegular;
    QTest::newRow("no resource file") << u"%/missing-rc"_qs << u"@"_qs << QString() << QString()
                                      << u"cannot open MeCab's resource file \"%/missing-rc\": "_qs;
    QTest::newRow("no dictionary folder") << QString() << u"%/no-folder"_qs << QString() << QString()
                                          << u"MeCab's dictionary folder \"%/no-folder\" is not there (named in \"%/mecabrc\")"_qs;
    QTest::newRow("no sys.dic") << QString() << u"@"_qs << u"@/sys.dic"_qs << u"missing"_qs
                                << u"cannot open MeCab's dictionary file \"@/sys.dic\": it is not there"_qs;
    QTest::newRow("a corrupt sys.dic") << QString() << u"@"_qs << u"@/sys.dic"_qs << u"garbage"_qs
                                       << u"MeCab could not open the dictionary in \"@\": "_qs;
    QTest::newRow("an EUC-JP dictionary") << QString() << u"/var/lib/mecab/dic/ipadic"_qs << QString() << QString()
                                          << u"the dictionary in \"/var/lib/mecab/dic/ipadic\" is in EUC-JP"_qs;
}

void TestBadInput::sheetWithBrokenDictionary()
{
    QFETCH(QString, rc);
    QFETCH(QString, dicdir);
    QFETCH(QString, replaced);
    QFETCH(QString, as);
    QFETCH(QString, message);
    const QString installed = u"/var/lib/mecab/dic/ipadic-utf8"_qs;
    if (!QFileInfo::exists(installed + u"/sys.dic"_qs))
        QSKIP("MeCab's UTF-8 dictionary is not installed (Debian package mecab-ipadic-utf8)");
    if (dicdir.startsWith(u"/var"_qs) && !QFileInfo::exists(dicdir + u"/sys.dic"_qs))
        QSKIP("MeCab's EUC-JP dictionary is not installed (Debian package mecab-ipadic)");
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString copy = work.filePath(u"dic"_qs);
    QVERIFY(QDir().mkpath(copy));
    for (const QString &name : QDir(installed).entryList(QDir::Files))
        QVERIFY(QFile::link(installed + u'/' + name, copy + u'/' + name));
    const auto expand = [&](QString text) { return text.replace(u'@', copy).replace(u'%', work.path()); };
    rc = rc.isEmpty() ? work.filePath(u"mecabrc"_qs) : expand(rc);
    QVERIFY(writeFile(work.filePath(u"mecabrc"_qs), "dicdir = " + QFile::encodeName(expand(dicdir)) + "\n"));
    if (!replaced.isEmpty()) {
        const QByteArray target = QFile::encodeName(expand(replaced));
        QFile::remove(expand(replaced));
        if (as == u"fifo")
            QVERIFY(::mkfifo(target.constData(), 0644) == 0);
        else if (as == u"garbage")
            QVERIFY(writeFile(expand(replaced), QByteArray("not a dictionary ").repeated(1000)));
    }
    QVERIFY(writeFile(work.filePath(u"q.txt"_qs), sjis::encode(u"「：学校」へ行く。\r\n"_qs)));
    const QByteArray before = readFile(work.filePath(u"q.txt"_qs));

    const QByteArray oldRc = qgetenv("MECABRC");
    const bool hadRc = qEnvironmentVariableIsSet("MECABRC");
    qputenv("MECABRC", QFile::encodeName(rc));
    const auto restore = qScopeGuard([&] {
        if (hadRc)
            qputenv("MECABRC", oldRc);
        else
            qunsetenv("MECABRC");
    });
    const Child child = runChild(kSheet, {u"--fill-readings"_qs, u"q.txt"_qs, u"-o"_qs, u"q.txt"_qs}, work.path(), 60);
    qInfo("%lld ms, peak %ld MB", child.ms, child.peakKb / 1024);
    QVERIFY2(child.finished, "hung");
    QVERIFY2(child.exited, qPrintable(child.err));
    QCOMPARE(child.code, 1);
    QCOMPARE(child.err.count(u'\n'), 1);
    QVERIFY2(child.err.startsWith(u"pelimo-sheet: "_qs + expand(message)), qPrintable(child.err));
    QVERIFY2(!child.err.contains(u"apt install"_qs), qPrintable(child.err));
    QCOMPARE(readFile(work.filePath(u"q.txt"_qs)), before);
}

// The help viewer gets the help file's path as one argument however odd the program's folder,
// and a page opened instead gets it as a file URL that gives the same path back.
void TestBadInput::helpGetsAwkwardFoldersAsOneArgument_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("line break and tab") << u"line\nbreak\tand tab"_qs;
    QTest::newRow("URL characters") << u"#frag ?q=1 %41 %%"_qs;
    QTest::newRow("dash, glob and shell") << u"-x *[ab]? ~ $HOME $(touch pwned)"_qs;
}

void TestBadInput::helpGetsAwkwardFoldersAsOneArgument()
{
    QFETCH(QString, folder);
    const QString dir = in(u"help/"_qs + folder);
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(writeFile(dir + u"/MivoHelp.htm"_qs, "<html></html>"));
    const QString savedPath = qEnvironmentVariable("PATH");
    auto restorePath = qScopeGuard([savedPath] { qputenv("PATH", savedPath.toLocal8Bit()); });

    // A stand-in viewer that writes each argument down ended by a NUL.
    const QString bin = in(u"help-bin"_qs);
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(writeFile(bin + u"/xchm"_qs, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf 'xchm\\n%s\\0' \"$a\" >> '%1'; done\n")
                                              .arg(m_record).toUtf8()));
    QVERIFY(QFile::setPermissions(bin + u"/xchm"_qs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QFile::remove(m_record);
    qputenv("PATH", bin.toLocal8Bit());
    ChmHelp::Launcher(dir).ShowChmHelp(nullptr, u"MivoHelp.chm"_qs);
    const QByteArray viewerCall = (u"xchm\n"_qs + dir + u"/MivoHelp.chm"_qs).toUtf8() + '\0';
    QTRY_COMPARE_WITH_TIMEOUT(readFile(m_record), viewerCall, 5000);

    QFile::remove(m_record);
    QDesktopServices::setUrlHandler(u"file"_qs, this, "openPage");
    qputenv("PATH", in(u"no-such-bin"_qs).toLocal8Bit());
    ChmHelp::Launcher(dir).ShowChmHelp(nullptr, u"MivoHelp.chm"_qs);
    QCOMPARE(readFile(m_record), (u"page\n"_qs + dir + u"/MivoHelp.htm"_qs).toUtf8() + '\0');
    QTest::qWait(100);
    QVERIFY(!QFile::exists(dir + u"/pwned"_qs) && !QFile::exists(in(u"pwned"_qs)));
}

QTEST_MAIN(TestBadInput)
#include "tst_bad_input.moc"
