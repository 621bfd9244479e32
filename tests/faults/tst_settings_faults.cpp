// The settings store under faults: copies of the program writing at once, a writer killed at
// random moments, a store that cannot be written (immutable or read-only folder, full disk),
// and values made to break out of their line.
#include "core/failure.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/sjis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/testfiles.h"
#include "tests/support/testpaths.h"
#include "tests/support/testsettings.h"

using pelimo::test::readBytes;
using pelimo::test::failureOf;
using pelimo::test::writeBytes;
using pelimo::test::ReadSetting;
using pelimo::test::WriteSetting;
using pelimo::test::settingsFilePath;

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelimo;

namespace {

const QByteArray kMivo("HKEY_CURRENT_USER\\Software\\Mivo");

// A store as the user's machine may hold it: a key of another program with a continued hex
// value and a comment, and a setting of ours. None of it may ever be lost.
const QByteArray kForeign("[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                          "; kept by hand\r\n"
                          "\"List\"=hex(7):41,00,42,00,\\\r\n"
                          "  00,00\r\n"
                          "\r\n");
const QByteArray kStore = "REGEDIT4\r\n\r\n" + kForeign
    + "[HKEY_CURRENT_USER\\Software\\Mivo]\r\n\"Keep\"=\"kept\"\r\n\"QuestionMes\"=\"old\"\r\n\r\n";

// The files of a folder besides the store and its lock (with the lock Qt takes while it
// removes a stale one, left by a copy killed just then and taken over like the lock).
QStringList strayFiles(const QString &dir)
{
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeAll(u"registry.reg"_qs);
    files.removeAll(u"registry.reg.lock"_qs);
    files.removeAll(u"registry.reg.lock.rmlock"_qs);
    return files;
}

// Temporary files of the atomic save ("registry.reg.XXXXXX"), left by a copy killed between
// giving its new file a name and putting it in place; the store itself is whole either way.
QStringList takeUnfinishedSaves(QStringList &files)
{
    static const QRegularExpression pattern(u"^registry\\.reg\\.[A-Za-z0-9]{6}$"_qs);
    const QStringList found = files.filter(pattern);
    files.removeIf([](const QString &name) { return pattern.match(name).hasMatch(); });
    return found;
}

// Runs a system command quietly; false when it is missing or fails.
bool command(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray rewriteValue(int n, int length)
{
    const QByteArray head = QByteArray::number(n) + ':';
    const QByteArray tail = ':' + QByteArray::number(n);
    return head + QByteArray(std::max<qsizetype>(0, length - head.size() - tail.size()), 'v') + tail;
}

// What the file holds, read line by line without the store's parser: the key lines, and the
// names of the value lines (their text up to "=").
struct Shape {
    QByteArrayList keys;
    QByteArrayList values;
};

Shape shapeOf(const QByteArray &bytes)
{
    Shape shape;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('['))
            shape.keys << line;
        else if (line.startsWith('"') || line.startsWith('@'))
            shape.values << line.left(line.indexOf("\"="));
    }
    return shape;
}

enum class Fault { FolderCannotBeMade, ImmutableFolder, ImmutableFile, ReadOnlyMount, FileSizeLimit, FullFileSystem };

// What a fault takes that only root has, or nothing.
const char *rootNeededFor(Fault fault)
{
    switch (fault) {
    case Fault::FolderCannotBeMade:
    case Fault::ImmutableFolder:
    case Fault::ImmutableFile:
        return "needs root: chattr +i takes CAP_LINUX_IMMUTABLE";
    case Fault::ReadOnlyMount:
        return "needs root: a read-only bind mount takes CAP_SYS_ADMIN";
    case Fault::FullFileSystem:
        return "needs root: mounting a small tmpfs takes CAP_SYS_ADMIN";
    case Fault::FileSizeLimit:
        break;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestSettingsFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Undo of the fault set up by the running case, run even when it fails.
    std::function<void()> m_lift;

    QString file() const { return settingsFilePath(); }
    QString folder() const { return QFileInfo(settingsFilePath()).absolutePath(); }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    }
    void cleanup()
    {
        if (m_lift)
            m_lift();
        m_lift = {};
        m_home.reset();
    }

    // Two copies write 500 values each at the same time while this one reads the file again
    // and again: every read parses, each copy's values appear in the order written and
    // none disappears, and all 1000 are there at the end.
    void twoWritersLoseNothing()
    {
        constexpr int kWrites = 500;
        QVERIFY(writeBytes(file(), kStore));
        QProcess writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writers[w].start(testpaths::settingsWriter(), {QString(QChar(u'A' + w)), QString::number(kWrites)});
        }
        QVERIFY(writers[0].waitForStarted() && writers[1].waitForStarted());

        int reads = 0;
        int seen[2] = {0, 0};
        QDeadlineTimer deadline(60000);
        while (writers[0].state() != QProcess::NotRunning || writers[1].state() != QProcess::NotRunning) {
            QVERIFY(!deadline.hasExpired());
            registry::Document doc;
            const QString failure = failureOf([&] { doc = registry::readFile(file()); });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(doc.value(kMivo, "Keep"), registry::stringValue("kept"));
            for (int w = 0; w < 2; ++w) {
                const char prefix = char('A' + w);
                int n = 0;
                while (n < kWrites && doc.value(kMivo, prefix + QByteArray::number(n)))
                    ++n;
                // Nothing past the first gap: the values came in order, whole.
                QVERIFY2(!doc.value(kMivo, prefix + QByteArray::number(n + 1)), qPrintable(u"gap at %1%2"_qs.arg(prefix).arg(n)));
                QVERIFY2(n >= seen[w], qPrintable(u"%1 went back from %2 to %3"_qs.arg(prefix).arg(seen[w]).arg(n)));
                seen[w] = n;
            }
            ++reads;
            for (QProcess &writer : writers)
                writer.waitForFinished(2);
        }
        for (QProcess &writer : writers) {
            QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
            QCOMPARE(writer.exitCode(), 0);
        }
        QVERIFY(reads > 1);
        qInfo("%d writes by two copies, %d reads meanwhile", 2 * kWrites, reads);

        const registry::Document doc = registry::readFile(file());
        for (const char *prefix : {"A", "B"}) {
            for (int i = 0; i < kWrites; ++i) {
                const QByteArray name = prefix + QByteArray::number(i);
                QCOMPARE(ReadSetting(name), name + "\x83\x5C\x95\x5C");
            }
        }
        QVERIFY(readBytes(file()).startsWith("REGEDIT4\r\n\r\n" + kForeign));
        QCOMPARE(ReadSetting("QuestionMes"), QByteArray("old"));
        QCOMPARE(strayFiles(folder()), QStringList());
    }

    // A copy rewriting a setting of 60 kB over and over is killed at a random moment, 100
    // times: each time the file holds the value from before the write that was cut or the one
    // it was writing, whole, and everything else in the file as it was.
    void killedWriterLeavesOldOrNew()
    {
        constexpr int kTrials = 100;
        constexpr int kLength = 60000;
        QVERIFY(writeBytes(file(), kStore));
        QRandomGenerator random(20240611);
        QByteArray before = "old";
        int amongWrites = 0; // trials killed after at least one write had returned
        QSet<QString> unfinished;
        int emptyTakeoverLocks = 0;
        QElapsedTimer timer;
        timer.start();
        for (int trial = 0; trial < kTrials; ++trial) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::SeparateChannels);
            writer.start(testpaths::settingsWriter(), {u"--rewrite"_qs, u"QuestionMes"_qs, QString::number(kLength)});
            QVERIFY(writer.waitForStarted());
            // Half the trials wait for the first write, so that the kill falls among writes.
            // Most trials wait for the first write, so that the kill falls among writes (the
            // others may kill the copy while it starts); a lock left empty by the last kill is
            // taken over within a second or two.
            if (trial % 4)
                QVERIFY2(writer.waitForReadyRead(5000), qPrintable(u"trial %1: no write within 5 s"_qs.arg(trial)));
            QTest::qSleep(random.bounded(25));
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            const QByteArrayList done = writer.readAllStandardOutput().split('\n');
            const int last = done.size() >= 2 ? done[done.size() - 2].toInt() : -1;

            registry::Document doc;
            const QString failure = failureOf([&] { doc = registry::readFile(file()); });
            QVERIFY2(failure.isEmpty(), qPrintable(u"trial %1: %2"_qs.arg(trial).arg(failure)));
            const std::optional<registry::Value> value = doc.value(kMivo, "QuestionMes");
            QVERIFY2(value, qPrintable(u"trial %1: the setting is gone"_qs.arg(trial)));
            const QByteArray got = value->data.chopped(1);
            const bool old = got == before || (last >= 0 && got == rewriteValue(last, kLength));
            const bool fresh = got == rewriteValue(last + 1, kLength);
            QVERIFY2(old || fresh, qPrintable(u"trial %1: after write %2 the file holds %3 bytes: %4…"_qs
                                                  .arg(trial).arg(last).arg(got.size()).arg(QString::fromLatin1(got.left(20)))));
            QVERIFY(readBytes(file()).startsWith("REGEDIT4\r\n\r\n" + kForeign));
            QCOMPARE(doc.value(kMivo, "Keep"), registry::stringValue("kept"));
            // Killed while it took over a stale lock, a copy may leave Qt's lock of that
            // takeover empty; Qt then waits 30 s before it takes that one over in turn, and a
            // write meanwhile fails as "in use". That needs two kills in a row at the wrong
            // moment; counted, and cleared here so that the trials go on.
            const QString rmlock = file() + u".lock.rmlock"_qs;
            if (QFileInfo(rmlock).size() == 0 && QFile::remove(rmlock))
                ++emptyTakeoverLocks;
            QStringList stray = strayFiles(folder());
            for (const QString &name : takeUnfinishedSaves(stray))
                unfinished.insert(name);
            QVERIFY2(stray.isEmpty(), qPrintable(stray.join(u' ')));
            amongWrites += last >= 0;
            before = got;
        }
        // The kills must have fallen among writes, or this proved nothing.
        QVERIFY2(amongWrites > kTrials / 2, qPrintable(u"only %1 trials wrote at all"_qs.arg(amongWrites)));
        qInfo("%d kill trials, %d of them among writes, %lld unfinished saves left, "
              "%d empty takeover locks, in %lld ms",
              kTrials, amongWrites, qlonglong(unfinished.size()), emptyTakeoverLocks, timer.elapsed());

        // The lock of the last killed copy is taken over soon.
        timer.restart();
        WriteSetting("QuestionMes", "after");
        QVERIFY(timer.elapsed() < 3000);
        QCOMPARE(ReadSetting("QuestionMes"), QByteArray("after"));
    }

    // However long a running copy holds the lock, it is waited for, never taken over.
    void liveLockIsWaitedFor()
    {
        QProcess holder;
        holder.start(testpaths::settingsWriter(), {u"--hold-lock"_qs, u"2500"_qs});
        QVERIFY(holder.waitForReadyRead(10000));
        QElapsedTimer timer;
        timer.start();
        WriteSetting("QuestionMes", "x");
        QVERIFY2(timer.elapsed() > 1500, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(ReadSetting("QuestionMes"), QByteArray("x"));
    }

    // One copy reaches the store through a symbolic link, as a dotfile manager sets it up,
    // the other directly: both take the one lock beside the real file, and no write is lost.
    // Where the link's target is not there yet, the first writes race to make it, so those
    // cases run many short rounds.
    void linkedAndDirectWritersLoseNothing_data()
    {
        QTest::addColumn<QString>("target"); // "file" or "none" (its folder only)
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("writes");
        QTest::newRow("target exists") << u"file"_qs << 1 << 200;
        QTest::newRow("target missing") << u"none"_qs << 40 << 3;
    }
    void linkedAndDirectWritersLoseNothing()
    {
        QFETCH(QString, target);
        QFETCH(int, rounds);
        QFETCH(int, writes);
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir linked, real;
            QVERIFY(linked.isValid() && real.isValid());
            const QString realFile = real.path() + u"/pelimo/registry.reg"_qs;
            const QString linkFile = linked.path() + u"/pelimo/registry.reg"_qs;
            QVERIFY(QDir().mkpath(real.path() + u"/pelimo"_qs));
            if (target == u"file"_qs)
                QVERIFY(writeBytes(realFile, kStore));
            QVERIFY(QDir().mkpath(linked.path() + u"/pelimo"_qs));
            QVERIFY(QFile::link(realFile, linkFile));

            QProcess writers[2];
            for (int w = 0; w < 2; ++w) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(u"XDG_CONFIG_HOME"_qs, w == 0 ? linked.path() : real.path());
                writers[w].setProcessEnvironment(env);
                writers[w].setProcessChannelMode(QProcess::ForwardedErrorChannel);
                writers[w].start(testpaths::settingsWriter(), {QString(QChar(u'A' + w)), QString::number(writes)});
            }
            for (QProcess &writer : writers) {
                QVERIFY(writer.waitForFinished(60000));
                QCOMPARE(writer.exitCode(), 0);
            }
            QVERIFY(QFileInfo(linkFile).isSymLink());
            const registry::Document doc = registry::readFile(realFile);
            QStringList lost;
            for (const char *prefix : {"A", "B"})
                for (int i = 0; i < writes; ++i)
                    if (!doc.value(kMivo, prefix + QByteArray::number(i)))
                        lost << QString::fromLatin1(prefix + QByteArray::number(i));
            QVERIFY2(lost.isEmpty(), qPrintable(u"round %1 lost %2"_qs.arg(round).arg(lost.join(u' '))));
            if (target == u"file"_qs)
                QCOMPARE(doc.value(kMivo, "Keep"), registry::stringValue("kept"));
            QCOMPARE(strayFiles(linked.path() + u"/pelimo"_qs), QStringList());
            QCOMPARE(strayFiles(real.path() + u"/pelimo"_qs), QStringList());
        }
    }

    // A lock path that is no regular file fails the write at once, naming the lock and what it
    // is; the store is left as it was.
    void lockThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("FIFO") << u"fifo"_qs << u"は名前付きパイプ（FIFO）です"_qs;
        QTest::newRow("folder") << u"folder"_qs << u"はフォルダです"_qs;
        QTest::newRow("dangling link") << u"dangling"_qs << u"はシンボリックリンクです"_qs;
        QTest::newRow("link to a file") << u"link"_qs << u"はシンボリックリンクです"_qs;
        QTest::newRow("unreadable") << u"unreadable"_qs << u"を読み書きする権限がありません"_qs;
    }
    void lockThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        if (kind == u"unreadable"_qs && ::geteuid() == 0)
            QSKIP("root may read and write any file");
        QVERIFY(writeBytes(file(), kStore));
        const QString lock = file() + u".lock"_qs;
        if (kind == u"fifo"_qs)
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        else if (kind == u"folder"_qs)
            QVERIFY(QDir().mkpath(lock));
        else if (kind == u"dangling"_qs)
            QVERIFY(QFile::link(folder() + u"/nowhere"_qs, lock));
        else if (kind == u"link"_qs)
            QVERIFY(QFile::link(file(), lock));
        else {
            QVERIFY(writeBytes(lock, ""));
            QVERIFY(QFile::setPermissions(lock, {}));
        }

        QElapsedTimer timer;
        timer.start();
        const QString failure = failureOf([] { WriteSetting("QuestionMes", "x"); });
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(failure, u"'QuestionMes' の設定に失敗しました。ロックファイル \"%1\" "_qs.arg(lock) + said);
        QCOMPARE(readBytes(file()), kStore);
    }

    // The store cannot be written: the write fails with a message naming what was in the way,
    // the old file stays as it was and still reads, and once the fault is gone a write works.
    void unwritableStore_data()
    {
        QTest::addColumn<Fault>("fault");
        // The whole message, one line: @ is the store's folder, $ the system's words for `error`.
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("error");

        const QString setFailed = u"'QuestionMes' の設定に失敗しました。"_qs;
        const QString cannotWrite = setFailed + u"設定ファイル \"@/registry.reg\" に書き込めません。"_qs;
        QTest::newRow("folder cannot be made") << Fault::FolderCannotBeMade
                                               << setFailed + u"フォルダ \"@\" を作れません。$"_qs << EPERM;
        QTest::newRow("immutable folder") << Fault::ImmutableFolder
                                          << setFailed + u"ロックファイル \"@/registry.reg.lock\" を作れません。$"_qs << EPERM;
        QTest::newRow("immutable file") << Fault::ImmutableFile
                                        << cannotWrite + u"Existing file @/registry.reg is not writable"_qs << 0;
        QTest::newRow("read-only mount") << Fault::ReadOnlyMount
                                         << setFailed + u"ロックファイル \"@/registry.reg.lock\" を作れません。$"_qs << EROFS;
        QTest::newRow("file size limit") << Fault::FileSizeLimit << cannotWrite + u"$"_qs << EFBIG;
        QTest::newRow("full file system") << Fault::FullFileSystem << cannotWrite + u"$"_qs << ENOSPC;
    }
    void unwritableStore()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        QFETCH(int, error);
        if (const char *why = rootNeededFor(fault); why && ::geteuid() != 0)
            QSKIP(why);
        message.replace(u"@"_qs, folder());
        message.replace(u"$"_qs, QString::fromLocal8Bit(std::generic_category().message(error)));
        const QString dir = folder();
        const bool hasStore = fault != Fault::FolderCannotBeMade;
        QVERIFY(QDir().mkpath(dir));

        switch (fault) {
        case Fault::FolderCannotBeMade:
            QVERIFY(QDir().rmdir(dir));
            if (!command(u"chattr"_qs, {u"+i"_qs, m_home->path()}))
                QSKIP("chattr +i does not work on this file system");
            m_lift = [this] { command(u"chattr"_qs, {u"-i"_qs, m_home->path()}); };
            break;
        case Fault::ImmutableFolder:
        case Fault::ImmutableFile: {
            QVERIFY(writeBytes(file(), kStore));
            const QString target = fault == Fault::ImmutableFolder ? dir : file();
            if (!command(u"chattr"_qs, {u"+i"_qs, target}))
                QSKIP("chattr +i does not work on this file system");
            m_lift = [target] { command(u"chattr"_qs, {u"-i"_qs, target}); };
            break;
        }
        case Fault::ReadOnlyMount:
            QVERIFY(writeBytes(file(), kStore));
            if (!command(u"mount"_qs, {u"--bind"_qs, dir, dir}))
                QSKIP("bind mounts do not work here");
            m_lift = [dir] { command(u"umount"_qs, {dir}); };
            if (!command(u"mount"_qs, {u"-o"_qs, u"remount,bind,ro"_qs, dir}))
                QSKIP("read-only remounts do not work here");
            break;
        case Fault::FileSizeLimit:
            QVERIFY(writeBytes(file(), kStore));
            break;
        case Fault::FullFileSystem: {
            // The store fits; then a file of someone else's takes the rest of the space.
            if (!command(u"mount"_qs, {u"-t"_qs, u"tmpfs"_qs, u"-o"_qs, u"size=64k"_qs, u"pelimo-full"_qs, dir}))
                QSKIP("tmpfs cannot be mounted here");
            m_lift = [dir] { command(u"umount"_qs, {dir}); };
            QVERIFY(writeBytes(file(), kStore));
            QFile filler(dir + u"/filler"_qs);
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(4096, 'f')) > 0) {
            }
            // Room for the lock, not for the new store.
            QVERIFY(filler.resize(filler.size() - 8192));
            break;
        }
        }

        QString failure;
        if (fault == Fault::FileSizeLimit) {
            QProcess writer;
            writer.start(testpaths::settingsWriter(), {u"--file-size-limit"_qs, u"4096"_qs, u"QuestionMes"_qs, u"100000"_qs});
            QVERIFY(writer.waitForFinished(30000));
            QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
            QCOMPARE(writer.exitCode(), 1);
            const QStringList said = QString::fromLocal8Bit(writer.readAllStandardError()).split(u'\n')
                                         .filter(QRegularExpression(u"^settings_writer: "_qs));
            QCOMPARE(said.size(), 1);
            failure = said.first().mid(int(std::strlen("settings_writer: ")));
        } else {
            failure = failureOf([] { WriteSetting("QuestionMes", QByteArray(100000, 'v')); });
        }
        QCOMPARE(failure, message);

        QCOMPARE(readBytes(file()), hasStore ? kStore : QByteArray("(missing)"));
        QCOMPARE(ReadSetting("QuestionMes"), hasStore ? QByteArray("old") : kAbsentSetting);
        QStringList stray = QFileInfo(dir).isDir() ? strayFiles(dir) : QStringList();
        stray.removeAll(u"filler"_qs);
        QCOMPARE(stray, QStringList());

        if (fault == Fault::FullFileSystem) {
            QVERIFY(QFile::remove(dir + u"/filler"_qs));
        } else if (m_lift) {
            m_lift();
            m_lift = {};
        }
        WriteSetting("QuestionMes", "new");
        QCOMPARE(ReadSetting("QuestionMes"), QByteArray("new"));
        if (hasStore)
            QCOMPARE(ReadSetting("Keep"), QByteArray("kept"));
    }

    // The store's path leads through a link to where nothing is: the write fails at once,
    // naming the link and what is missing, makes nothing at the far end and leaves the link;
    // reads find no store.
    void linkToNowhere_data()
    {
        QTest::addColumn<QString>("link");   // "folder", "file" or "loop"
        QTest::addColumn<QString>("message"); // @ the store's folder, ^ the other folder

        const QString setFailed = u"'QuestionMes' の設定に失敗しました。"_qs;
        QTest::newRow("folder link, target missing")
            << u"folder"_qs << setFailed + u"フォルダ \"@\" を作れません。\"@\" はリンクで、その先 \"^/pelimo\" がありません"_qs;
        QTest::newRow("file link, target's folder missing")
            << u"file"_qs << setFailed + u"設定ファイル \"@/registry.reg\" はリンクで、その先のフォルダ \"^/gone\" がありません"_qs;
        QTest::newRow("file link to itself")
            << u"loop"_qs << setFailed + u"設定ファイル \"@/registry.reg\" のリンクは 40 回たどっても終わりません"_qs;
    }
    void linkToNowhere()
    {
        QFETCH(QString, link);
        QFETCH(QString, message);
        QTemporaryDir other;
        QVERIFY(other.isValid());
        message.replace(u"@"_qs, folder()).replace(u"^"_qs, other.path());
        if (link == u"folder"_qs) {
            QVERIFY(QFile::link(other.path() + u"/pelimo"_qs, folder()));
        } else {
            QVERIFY(QDir().mkpath(folder()));
            QVERIFY(QFile::link(link == u"file"_qs ? other.path() + u"/gone/registry.reg"_qs : file(), file()));
        }

        QCOMPARE(failureOf([] { WriteSetting("QuestionMes", "x"); }), message);
        QCOMPARE(ReadSetting("QuestionMes"), kAbsentSetting);
        QCOMPARE(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(QFileInfo(link == u"folder"_qs ? folder() : file()).isSymLink());
        if (link != u"folder"_qs)
            QCOMPARE(strayFiles(folder()), QStringList());
    }

    // Names and values full of quotes, backslashes, line breaks, NULs, brackets and lone
    // Shift_JIS lead bytes: each value reads back byte for byte (the setting up to its first
    // NUL, as a string is read), and the file still holds exactly its keys and one line more.
    void hostileNamesAndValues_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("key line in the value") << QByteArray("QuestionMes") << QByteArray("x\"\r\n[HKEY_CURRENT_USER\\Evil]\r\n\"a\"=\"b");
        QTest::newRow("value line after a quote") << QByteArray("QuestionMes") << QByteArray("\"\r\n\"Keep\"=\"stolen\"");
        QTest::newRow("escaped quote at the end") << QByteArray("QuestionMes") << QByteArray("a\\\"");
        QTest::newRow("lone CR") << QByteArray("QuestionMes") << QByteArray("a\r[HKEY_LOCAL_MACHINE\\X]");
        QTest::newRow("lone LF then hex") << QByteArray("QuestionMes") << QByteArray("a\n\"X\"=hex:00");
        QTest::newRow("continuation backslash") << QByteArray("QuestionMes") << QByteArray("a\\\r\n  00,00");
        QTest::newRow("NUL then a line") << QByteArray("QuestionMes") << QByteArray("a\0\r\n[HKEY_CURRENT_USER\\Evil]", 29);
        QTest::newRow("lead byte before the quote") << QByteArray("QuestionMes") << QByteArray("\x83\"\r\n[X]");
        QTest::newRow("trail byte 5C before the quote") << QByteArray("QuestionMes") << QByteArray("\x83\x5C\"=\"");
        QTest::newRow("only lead bytes") << QByteArray("QuestionMes") << QByteArray(101, '\x81');
        QTest::newRow("name with quote and equals") << QByteArray("a\"=\"b") << QByteArray("v");
        QTest::newRow("name with backslashes") << QByteArray("\\\\\"\\") << QByteArray("v");
        QTest::newRow("name like a key") << QByteArray("[HKEY_CURRENT_USER\\Evil]") << QByteArray("v");
        QTest::newRow("name ending in trail byte 5C") << QByteArray("\x83\x5C") << QByteArray("v\\");
    }
    void hostileNamesAndValues()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        checkOneWrite(name, value);
    }

    // The same for 400 random names and values drawn mostly from those bytes.
    void randomNamesAndValues()
    {
        static const char kBytes[] = "\"\\\r\n\0[]=@;:,-ab \x81\x83\x5C\x9F\xE0\xFC\x40\x7F\xA2";
        QRandomGenerator random(77);
        auto draw = [&](int maxLength) {
            QByteArray bytes;
            const int length = random.bounded(maxLength + 1);
            for (int i = 0; i < length; ++i)
                bytes += kBytes[random.bounded(int(sizeof kBytes) - 1)];
            return bytes;
        };
        int refused = 0;
        for (int i = 0; i < 400; ++i) {
            const QByteArray name = "N" + draw(6);
            refused += checkOneWrite(name, draw(40));
            if (QTest::currentTestFailed()) {
                qWarning("case %d: name %s", i, name.toHex().constData());
                return;
            }
        }
        // Names with line breaks and NULs are refused; most names must have been written.
        QVERIFY2(refused < 300, qPrintable(QString::number(refused)));
    }

private:
    // Writes one value into a fresh copy of the store and checks the file; returns whether the
    // name was refused (as one the file cannot hold must be, leaving the file as it was).
    bool checkOneWrite(const QByteArray &name, const QByteArray &value)
    {
        const QByteArray base = "REGEDIT4\r\n\r\n" + kForeign
            + "[HKEY_CURRENT_USER\\Software]\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mivo]\r\n\"Keep\"=\"kept\"\r\n\r\n";
        [&] { QVERIFY(writeBytes(file(), base)); }();
        const bool writable = !name.contains('\0') && !name.contains('\r') && !name.contains('\n') && sjis::isValid(name);
        const QString failure = failureOf([&] { WriteSetting(name, value); });
        const QByteArray bytes = readBytes(file());
        if (!writable || !failure.isEmpty()) {
            [&] {
                QVERIFY2(!writable, qPrintable(failure));
                QVERIFY2(failure.contains(u"の設定に失敗しました"_qs), qPrintable(failure));
                QCOMPARE(bytes, base);
            }();
            return true;
        }
        [&] {
            // One value line more, and the same key lines.
            const Shape expected = shapeOf(base);
            const Shape got = shapeOf(bytes);
            QCOMPARE(got.keys, expected.keys);
            QCOMPARE(got.values.size(), expected.values.size() + 1);
            const registry::Document doc = registry::readFile(file());
            QCOMPARE(doc.value(kMivo, name), registry::stringValue(value));
            QCOMPARE(doc.value(kMivo, "Keep"), registry::stringValue("kept"));
            QCOMPARE(doc.value("HKEY_CURRENT_USER\\Software\\Other", "List"),
                     (registry::Value{registry::kMultiSz, QByteArray("A\0B\0\0\0", 6)}));
            QCOMPARE(ReadSetting(name), value.left(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0')));
            QVERIFY(bytes.startsWith("REGEDIT4\r\n\r\n" + kForeign));
        }();
        return false;
    }
};

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "tst_settings_faults.moc"
