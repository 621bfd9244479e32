// Printing from the main window while the spooler fails: a scheduler of this test's own
// (started and stopped here), reached through a relay on its socket so that the scheduler can
// be killed at the very moment the document is on its way to it. Skipped, with the reason,
// where no scheduler can run.
#include "output/printer.h"
#include "output/sheetnames.h"
#include "tests/support/printerseam.h"
#include "ui/fmain.h"

#include "tests/support/tst_fmain_common.h"
#include "tests/support/testpaths.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace pelimo;
using namespace pelimo::testing;

namespace {

const QString kFixture = testpaths::sourceDir() + u"/tests/cups/cupsd-fixture.sh"_qs;
// Where the fixture writes the folder of the scheduler it started; each start makes a new one.
const QString kRecord = testpaths::binaryDir() + u"/tests/print-faults-scheduler.path"_qs;
const QString kQueue = u"pelimo-test"_qs;
constexpr int kFixtureSkipped = 77;

QString schedulerDir()
{
    QFile file(kRecord);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readLine()).trimmed() : QString();
}

QString schedulerSocket()
{
    return schedulerDir() + u"/cups.sock"_qs;
}

// The exit code of a program that ran to its end, else -1.
int runCode(const QString &program, const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool finished = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return finished ? p.exitCode() : -1;
}

bool run(const QString &program, const QStringList &args, QString *output = nullptr)
{
    return runCode(program, args, output) == 0;
}

// A socket path must fit sun_path whole; one cut short would name another file.
bool fitsSocketPath(const QByteArray &path)
{
    return path.size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

int connectTo(const QByteArray &path)
{
    if (!fitsSocketPath(path))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Passes every connection on its socket through to the scheduler's. Armed, it stops at the
// first request that carries a PDF document, calls `atDocument` (which kills the scheduler)
// and drops that connection, as the scheduler's death would.
class Relay {
public:
    explicit Relay(QByteArray path) : m_path(std::move(path)) {}
    ~Relay() { stop(); }

    // A restarted scheduler has a socket of its own; the connections from now on go there.
    void setUpstream(QByteArray upstream)
    {
        const std::lock_guard lock(m_upstreamMutex);
        m_upstream = std::move(upstream);
    }

    bool start()
    {
        if (!fitsSocketPath(m_path))
            return false;
        ::unlink(m_path.constData());
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, m_path.constData(), sizeof addr.sun_path);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
            || ::listen(m_listen, 16) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
            return false;
        m_thread = std::thread([this] { loop(); });
        return true;
    }

    // Afterwards nothing listens on the socket, as when the scheduler is stopped.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        const char c = 0;
        (void)!::write(m_wake[1], &c, 1);
        m_thread.join();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        ::close(m_listen);
        ::unlink(m_path.constData());
    }

    void arm(std::function<void()> atDocument)
    {
        m_atDocument = std::move(atDocument);
        m_armed = true;
    }
    int cuts() const { return m_cuts; }

private:
    struct Pair {
        int client;
        int server;
        QByteArray seen; // the end of what the client sent, for a marker split across reads
    };

    void loop()
    {
        std::vector<Pair> pairs;
        for (;;) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            for (const Pair &p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents)
                break;
            // Only the pairs polled have events to look at; one accepted now waits its turn.
            const size_t polled = pairs.size();
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = client >= 0 ? connectTo(upstream()) : -1;
                if (server >= 0)
                    pairs.push_back({client, server, {}});
                else if (client >= 0)
                    ::close(client);
            }
            std::vector<Pair> kept;
            for (size_t i = 0; i < pairs.size(); ++i) {
                Pair &p = pairs[i];
                const short fromClient = i < polled ? fds[2 + 2 * i].revents : 0;
                const short fromServer = i < polled ? fds[3 + 2 * i].revents : 0;
                bool open = true;
                char buffer[65536];
                if (fromClient) {
                    const ssize_t n = ::recv(p.client, buffer, sizeof buffer, 0);
                    p.seen = p.seen.right(8) + QByteArray(buffer, n > 0 ? n : 0);
                    if (n > 0 && m_armed && p.seen.contains("%PDF")) {
                        m_armed = false;
                        m_atDocument();
                        ++m_cuts;
                        open = false;
                    } else {
                        open = n > 0 && writeAll(p.server, buffer, n);
                    }
                }
                if (open && fromServer) {
                    const ssize_t n = ::recv(p.server, buffer, sizeof buffer, 0);
                    open = n > 0 && writeAll(p.client, buffer, n);
                }
                if (open) {
                    kept.push_back(p);
                } else {
                    ::close(p.client);
                    ::close(p.server);
                }
            }
            pairs = std::move(kept);
        }
        for (const Pair &p : pairs) {
            ::close(p.client);
            ::close(p.server);
        }
    }

    QByteArray upstream()
    {
        const std::lock_guard lock(m_upstreamMutex);
        return m_upstream;
    }

    QByteArray m_path;
    std::mutex m_upstreamMutex;
    QByteArray m_upstream;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_armed = false;
    std::function<void()> m_atDocument;
    std::atomic<int> m_cuts = 0;
};

enum class Start { Started, Skipped, Failed };

// Right after a scheduler was killed, on a busy machine, the fixture's first start now and
// then finds the new scheduler not yet ready for lpadmin; it is tried again. `why` gets the
// fixture's reason when it cannot run here at all.
Start startScheduler(QString *why = nullptr)
{
    QString out;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int code = runCode(u"sh"_qs, {kFixture, u"start"_qs, kRecord}, &out);
        if (code == 0)
            return Start::Started;
        if (code == kFixtureSkipped) {
            if (why)
                *why = out.trimmed().remove(QRegularExpression(u"^SKIPPED: "_qs));
            return Start::Skipped;
        }
        QTest::qWait(500);
    }
    qWarning("%s", qPrintable(out));
    return Start::Failed;
}

bool lp(const QString &program, const QStringList &args)
{
    return run(program, QStringList{u"-h"_qs, schedulerSocket()} + args);
}

pid_t schedulerPid()
{
    QFile file(schedulerDir() + u"/cupsd.pid"_qs);
    return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
}

QString jobPdf(int id)
{
    return schedulerDir() + u"/jobs/"_qs + QString::number(id) + u".pdf"_qs;
}

bool waitForFile(const QString &path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QFile::exists(path))
            return true;
        QTest::qWait(50);
    }
    return false;
}

enum class Fault { SchedulerStopped, QueueRejecting, QueueDisabled, QueueRemoved, SchedulerGoneMidJob };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestPrintFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void failedPrintCountsNothingUp_data();
    void failedPrintCountsNothingUp();

private:
    void loadAndPreview();
    // Prints with the button; the error box's text, if one came up.
    QStringList print(bool expectError);
    QStringList spoolLeftovers() const;

    // Starts the scheduler afresh (in a new folder) and points the relay at its socket.
    bool restartScheduler();

    QTemporaryDir m_dir;
    // The relay's socket and the program's spool files: a short path, as a socket's must be.
    std::unique_ptr<QTemporaryDir> m_short;
    std::unique_ptr<Relay> m_relay;
    std::unique_ptr<Program> m_program;
    TForm1 *m_form = nullptr;
};

void TestPrintFaults::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QApplication::setApplicationDisplayName(u"Pelimo"_qs);
    QString why;
    const Start start = startScheduler(&why);
    if (start == Start::Skipped)
        QSKIP(qPrintable(why));
    QVERIFY(start == Start::Started);

    // A Unix socket's path holds 107 bytes at most, which a deep temporary folder can exceed.
    const QString base = QDir::tempPath().size() <= 60 ? QDir::tempPath() : u"/tmp"_qs;
    m_short = std::make_unique<QTemporaryDir>(base + u"/pelimo-faults-XXXXXX"_qs);
    QVERIFY(m_short->isValid());
    // Every client of this run reaches the scheduler through the relay; the program's spool
    // files go to a folder of their own, so that any left behind are seen.
    const QString relayPath = m_short->filePath(u"relay.sock"_qs);
    QVERIFY(QDir().mkpath(m_short->filePath(u"spool"_qs)));
    qputenv("CUPS_SERVER", QFile::encodeName(relayPath));
    qputenv("TMPDIR", QFile::encodeName(m_short->filePath(u"spool"_qs)));
    m_relay = std::make_unique<Relay>(QFile::encodeName(relayPath));
    m_relay->setUpstream(QFile::encodeName(schedulerSocket()));
    QVERIFY(m_relay->start());
}

void TestPrintFaults::cleanupTestCase()
{
    m_relay.reset();
    run(u"sh"_qs, {kFixture, u"stop"_qs, kRecord});
}

bool TestPrintFaults::restartScheduler()
{
    if (startScheduler() != Start::Started)
        return false;
    m_relay->setUpstream(QFile::encodeName(schedulerSocket()));
    return true;
}

void TestPrintFaults::init()
{
    // A fresh start, as the program makes one.
    startProgram(m_program);
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
}

void TestPrintFaults::cleanup()
{
    m_form = nullptr;
    m_program.reset();
    // A case that failed half-way leaves the next one a working scheduler.
    if (!lp(u"lpstat"_qs, {u"-p"_qs, kQueue})) {
        m_relay->stop();
        QVERIFY(restartScheduler());
        QVERIFY(m_relay->start());
    }
}

void TestPrintFaults::loadAndPreview()
{
    openQuestionFile(*m_form, m_dir.filePath(u"q.txt"_qs), "ABC\r\nDEF\r\n");
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    QVERIFY(m_form->btnPrint->isEnabled());
}

QStringList TestPrintFaults::print(bool expectError)
{
    QStringList shown;
    QList<ModalAnswers::Step> steps;
    if (expectError)
        steps << acknowledgeError(&shown);
    ModalAnswers answers(steps, 60000);
    QElapsedTimer timer;
    timer.start();
    m_form->btnPrint->click();
    [&] {
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
        QVERIFY2(timer.elapsed() < 60000, "printing hung");
    }();
    // A box that came up unasked would still be shown; close it and report it.
    if (QWidget *w = QApplication::activeModalWidget()) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            shown << box->text();
        w->close();
    }
    return shown;
}

// Qt's document on its way to the spooler is written to a temporary file of its own.
QStringList TestPrintFaults::spoolLeftovers() const
{
    return QDir(QDir::tempPath()).entryList({u"pelimo-print-*"_qs}, QDir::Files);
}

void TestPrintFaults::failedPrintCountsNothingUp_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message"); // how the error box's text starts

    const QString noPrinter = u"デフォルト プリンタが存在しません."_qs;
    const QString notHandedOver = u"印刷ジョブをスプーラに渡せませんでした ("_qs;
    QTest::newRow("scheduler stopped") << Fault::SchedulerStopped << noPrinter;
    QTest::newRow("queue rejecting jobs") << Fault::QueueRejecting << notHandedOver;
    QTest::newRow("queue disabled") << Fault::QueueDisabled << notHandedOver;
    QTest::newRow("queue removed") << Fault::QueueRemoved << noPrinter;
    // The client library may see the connection break itself ("Broken pipe"), or answer with
    // the job's id, which the program then finds the scheduler cannot confirm.
    QTest::newRow("scheduler gone in the middle of the job") << Fault::SchedulerGoneMidJob << notHandedOver;
}

void TestPrintFaults::failedPrintCountsNothingUp()
{
    QFETCH(Fault, fault);
    QFETCH(QString, message);

    loadAndPreview();
    m_form->Edit1->setText(u"7"_qs);
    // The printer works before the fault: the program has met it and its queue.
    QCOMPARE(print(false), QStringList());
    QCOMPARE(m_form->Edit1->text(), u"8"_qs);
    QVERIFY(waitForFile(jobPdf(m_program->printer.lastJobId()), 30000));

    switch (fault) {
    case Fault::SchedulerStopped:
        m_relay->stop();
        QVERIFY(run(u"sh"_qs, {kFixture, u"stop"_qs, kRecord}));
        break;
    case Fault::QueueRejecting:
        QVERIFY(lp(u"cupsreject"_qs, {kQueue}));
        break;
    case Fault::QueueDisabled:
        QVERIFY(lp(u"cupsdisable"_qs, {kQueue}));
        break;
    case Fault::QueueRemoved:
        QVERIFY(lp(u"lpadmin"_qs, {u"-x"_qs, kQueue}));
        break;
    case Fault::SchedulerGoneMidJob: {
        const pid_t pid = schedulerPid();
        QVERIFY(pid > 0);
        m_relay->arm([pid] { ::kill(pid, SIGKILL); });
        break;
    }
    }

    const QStringList shown = print(true);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(message), qPrintable(shown[0]));
    qInfo("%s", qPrintable(shown[0]));
    if (fault == Fault::SchedulerGoneMidJob)
        QCOMPARE(m_relay->cuts(), 1);
    QCOMPARE(m_form->Edit1->text(), u"8"_qs);
    QCOMPARE(m_program->session.PrintNumber, 8);
    QVERIFY(!m_program->printer.printing());
    QCOMPARE(spoolLeftovers(), QStringList());

    // The printer is back: the next print goes through and counts up.
    switch (fault) {
    case Fault::SchedulerStopped:
        QVERIFY(restartScheduler());
        QVERIFY(m_relay->start());
        break;
    case Fault::QueueRejecting:
        QVERIFY(lp(u"cupsaccept"_qs, {kQueue}));
        break;
    case Fault::QueueDisabled:
        QVERIFY(lp(u"cupsenable"_qs, {kQueue}));
        break;
    case Fault::QueueRemoved:
    case Fault::SchedulerGoneMidJob:
        QVERIFY(restartScheduler());
        break;
    }
    QCOMPARE(print(false), QStringList());
    QCOMPARE(m_form->Edit1->text(), u"9"_qs);
    QVERIFY2(waitForFile(jobPdf(m_program->printer.lastJobId()), 30000), "the job after the fault never arrived");
    QCOMPARE(spoolLeftovers(), QStringList());
}

QTEST_MAIN(TestPrintFaults)
#include "tst_print_faults.moc"
