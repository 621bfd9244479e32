// core/files: reading a whole file, splitting lines both ways, and the atomic write that
// leaves the old file when anything goes wrong.
#include "core/failure.h"
#include "core/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/resource.h>

using namespace pelimo;

using Pieces = QList<QByteArray>;

namespace {

// Each line as "text|raw", so that a table shows both.
Pieces linesOf(const QByteArray &bytes, files::LineEnds ends)
{
    // Text and raw bytes stand side by side, so a row shows both what a line says and which line
    // end belongs to it.
    Pieces pieces;
    files::forEachLine(bytes, ends, [&](const files::Line &line) {
        pieces << line.text.toByteArray() + '|' + line.raw.toByteArray();
    });
    return pieces;
}

// The marker tells a file that cannot be opened from an empty one, which gives no bytes.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Tests core/files against real files, each test in a temporary folder of its own. A slot with a
// _data partner runs once for each row of that table. The tests for failed writes change the file
// size limit and the SIGXFSZ handling of the whole process, so they must restore both before the
// next test runs.
class TstFiles : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void readRefuses();
    void readIsCapped_data();
    void readIsCapped();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void writeReplaces();
    void stagedFile_data();
    void stagedFile();
    void stagedFileOnFullDisk();
};

// A line end is always followed by one more line, which may be empty and then shows as "|". The
// two columns differ only where a CR stands without an LF right after it.
void TstFiles::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Pieces>("any");
    QTest::addColumn<Pieces>("lfOnly");
    QTest::newRow("empty") << QByteArray() << Pieces{"|"} << Pieces{"|"};
    QTest::newRow("no line end") << QByteArray("ab") << Pieces{"ab|ab"} << Pieces{"ab|ab"};
    QTest::newRow("CR LF, then nothing") << QByteArray("a\r\n") << Pieces{"a|a\r\n", "|"} << Pieces{"a|a\r\n", "|"};
    // Any ends a line at the lone CR; LfOnly keeps it as part of the text.
    QTest::newRow("lone CR inside") << QByteArray("a\rb\n") << Pieces{"a|a\r", "b|b\n", "|"}
                                    << Pieces{"a\rb|a\rb\n", "|"};
    // LfOnly drops the last CR from the text without taking it as a line end, so no empty line
    // follows it.
    QTest::newRow("CR at the very end") << QByteArray("a\nb\r") << Pieces{"a|a\n", "b|b\r", "|"}
                                        << Pieces{"a|a\n", "b|b\r"};
    // Any finds an empty line between the two ends, with "\r" as its raw bytes. For LfOnly the CR
    // belongs to the text of the second line.
    QTest::newRow("LF CR is two ends or one") << QByteArray("a\n\rb") << Pieces{"a|a\n", "|\r", "b|b"}
                                              << Pieces{"a|a\n", "\rb|\rb"};
    // Any ends "a" at the first CR and an empty line at the CR LF. LfOnly takes only the one CR
    // before the LF off the text, which leaves "a\r".
    QTest::newRow("two CRs before LF") << QByteArray("a\r\r\n") << Pieces{"a|a\r", "|\r\n", "|"}
                                       << Pieces{"a\r|a\r\r\n", "|"};
}

void TstFiles::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Pieces, any);
    QFETCH(Pieces, lfOnly);
    QCOMPARE(linesOf(bytes, files::LineEnds::Any), any);
    QCOMPARE(linesOf(bytes, files::LineEnds::LfOnly), lfOnly);
}

void TstFiles::readRefuses()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Makes the outcome a value to compare: -1 stands for a read that went through, so a missing
    // refusal fails the comparison.
    auto kindOf = [](const QString &path) {
        try {
            files::readWholeFile(path);
        } catch (const files::ReadError &e) {
            return e.kind;
        }
        return files::ReadError::Kind(-1);
    };
    QCOMPARE(kindOf(dir.path()), files::ReadError::NotRegular);
    // The device gives bytes without end, so it has to be refused for what it is, not as TooLarge.
    QCOMPARE(kindOf(u"/dev/zero"_qs), files::ReadError::NotRegular);
    QCOMPARE(kindOf(dir.filePath(u"missing.txt"_qs)), files::ReadError::CannotOpen);
    // Through readUserFile the same refusal comes as a Failure, whose whole message is compared.
    try {
        files::readUserFile(dir.path());
        QFAIL("a folder was read");
    } catch (const Failure &f) {
        QCOMPARE(f.message(), u"ファイル \""_qs + dir.path() + u"\" は開けません。通常のファイルではありません"_qs);
    }
}

// No file is read past the limit, whatever size it claims; one at the limit is read whole.
void TstFiles::readIsCapped_data()
{
    QTest::addColumn<QString>("path");   // empty: a file of `size` bytes made here
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("refused");
    // A check of the reported size alone would let this file through; the limit has to hold while
    // the bytes are being read.
    QTest::newRow("says size 0, never ends") << u"/proc/self/pagemap"_qs << qint64(0) << qint64(1 << 20) << true;
    QTest::newRow("sparse, one past the cap") << QString() << files::kMaxReadBytes + 1 << files::kMaxReadBytes << true;
    // The next two rows fix the boundary: 4097 bytes against a limit of 4096 are refused, 4096
    // bytes are read.
    QTest::newRow("one past the limit") << QString() << qint64(4097) << qint64(4096) << true;
    QTest::newRow("at the limit") << QString() << qint64(4096) << qint64(4096) << false;
    QTest::newRow("empty, limit 0") << QString() << qint64(0) << qint64(0) << false;
}

void TstFiles::readIsCapped()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray written;
    if (path.isEmpty()) {
        path = dir.filePath(u"sized.bin"_qs);
        // The file closes at the end of this block, so its bytes are written out before it is read
        // back.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Above 1 MiB only the length is set, so the row one past the cap takes no such space on
        // disk. `written` then stays empty, which does no harm, as that row expects a refusal.
        if (size > (1 << 20)) {
            QVERIFY(file.resize(size));  // sparse: nothing is written
        } else {
            written = QByteArray(size, 'x');
            QCOMPARE(file.write(written), size);
        }
    } else if (!QFileInfo(path).isReadable()) {
        QSKIP("no /proc/self/pagemap here");
    }
    try {
        const QByteArray bytes = files::readWholeFile(path, limit);
        // Coming back at all is wrong for a refused row; the failure then shows how many bytes
        // were read.
        QVERIFY2(!refused, qPrintable(QString::number(bytes.size())));
        QCOMPARE(bytes, written);
    } catch (const files::ReadError &e) {
        QVERIFY2(refused, qPrintable(e.cause));
        QCOMPARE(e.kind, files::ReadError::TooLarge);
    }
    // The default is the cap, and the message names it.
    if (limit == files::kMaxReadBytes) {
        // Only the sparse row gets here. The expected message spells out the size, so it has to
        // change together with kMaxReadBytes.
        try {
            files::readUserFile(path);
            QFAIL("read past the cap");
        } catch (const Failure &f) {
            QCOMPARE(f.message(), u"ファイル \""_qs + path + u"\" は開けません。256 MB を超えるファイルは読み込みません"_qs);
        }
    }
}

// A write that fails at any stage leaves the old file whole and nothing beside it.
void TstFiles::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("stage");  // of the WriteError; -1: what `fill` threw
    // The -1 is set by the handler for int, the type that fill throws.
    QTest::newRow("fill throws") << 0 << -1;
    QTest::newRow("short write of bytes") << 1 << int(files::WriteError::Write);
    // The callback writes 64 times 16 KiB, 1 MiB in all, against a limit of 4096 bytes and ignores
    // every result, so writeAtomically itself has to notice the short write.
    QTest::newRow("short write through a device") << 2 << int(files::WriteError::Write);
}

void TstFiles::failedWriteKeepsOldFile()
{
    QFETCH(int, fault);
    QFETCH(int, stage);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"keep.txt"_qs);
    const QByteArray old("old contents\r\n");
    {
        // The block closes the file, so the old contents are on disk before the limit applies.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    // The size limit cuts writes short as a full disk does; the signal would end the test.
    const QByteArray big(1 << 20, 'x');
    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered: a process without privileges could not raise the hard one
    // again.
    limited.rlim_cur = 4096;
    // Stays -2 when nothing is thrown, which matches no row, so a write that wrongly succeeds
    // fails the test.
    int got = -2;
    if (fault > 0)
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
    try {
        if (fault == 0)
            files::writeAtomically(path, [](QIODevice &file) {
                // Some bytes are written before the throw, so there is a half-made file to clean
                // up.
                file.write("new");
                // An int is no error type of the library; it has to pass through writeAtomically
                // unchanged to reach its handler below.
                throw 42;
            });
        else if (fault == 1)
            files::writeAtomically(path, big);
        else
            files::writeAtomically(path, [&](QIODevice &file) {
                // Like an image writer that does not look at what write() returns.
                for (int i = 0; i < 64; ++i)
                    file.write(big.constData(), 16 << 10);
            });
    } catch (const files::WriteError &e) {
        got = e.stage;
    } catch (int) {
        got = -1;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are back before the comparisons, because a failing QCOMPARE returns at
    // once and would leave them to the tests that follow.
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(got, stage);
    QCOMPARE(contents(path), old);
    // Hidden files are listed too, so a temporary file left behind under a dotted name shows.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"keep.txt"_qs});
}

void TstFiles::writeReplaces()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"new.txt"_qs);
    // The first call makes the file, the second has to replace it whole.
    files::writeAtomically(path, QByteArrayView("first"));
    files::writeAtomically(path, QByteArrayView("second"));
    QCOMPARE(contents(path), QByteArray("second"));
    try {
        // Missing folders are not made: the write fails at the Open stage and gives a cause.
        files::writeAtomically(dir.filePath(u"no/such/folder/x.txt"_qs), QByteArrayView("x"));
        QFAIL("written into a missing folder");
    } catch (const files::WriteError &e) {
        QCOMPARE(e.stage, files::WriteError::Open);
        QVERIFY(!e.cause.isEmpty());
    }
}

// A staged file takes its name at commit only, and then as writeUserFile would have written it:
// the bytes, the permissions of the file it replaces (or the umask's), through a link.
void TstFiles::stagedFile_data()
{
    QTest::addColumn<QString>("before");  // "": no file; "file": one of mode 0640; "link": a link to one
    QTest::addColumn<bool>("commit");
    QTest::newRow("new file") << QString() << true;
    QTest::newRow("replaces a file, keeps its mode") << u"file"_qs << true;
    QTest::newRow("written through a link") << u"link"_qs << true;
    QTest::newRow("dropped: the old file stays") << u"file"_qs << false;
    QTest::newRow("dropped: nothing is made") << QString() << false;
}

void TstFiles::stagedFile()
{
    QFETCH(QString, before);
    QFETCH(bool, commit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(u"シート 1.png"_qs);
    // For the link row the write goes to the link, while the contents and the mode are checked on
    // the file it points to.
    const QString path = before == u"link"_qs ? dir.filePath(u"link.png"_qs) : target;
    const QByteArray old("old");
    if (!before.isEmpty()) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        file.close();
        // 0640 differs from the 0644 a new file gets below, so the last check can tell a kept mode
        // from a fresh one.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    }
    if (before == u"link"_qs)
        QVERIFY(QFile::link(target, path));
    // Taken once the set-up is done and sorted by name, so that it compares directly with the
    // listing made afterwards.
    const QStringList entries = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // A fixed umask makes the mode of a new file the same on every machine: 0666 without 022 is
    // 0644.
    const mode_t mask = ::umask(022);
    {
        // The staged file is destroyed at the end of this block, before the folder is listed;
        // without a commit that must leave nothing behind.
        std::optional<files::StagedUserFile> staged;
        staged.emplace(path, QByteArrayView("new bytes"));
        // Nothing has the name yet; the old file is as it was.
        QCOMPARE(contents(target), before.isEmpty() ? QByteArray("<missing>") : old);
        if (commit) {
            staged->commit();
            QCOMPARE(staged->folder(), QFileInfo(target).absolutePath());
        }
    }
    ::umask(mask);
    // Only a commit without an earlier file adds a name, and just that one; in the other rows the
    // listing stays as it was.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             commit && before.isEmpty() ? QStringList{QFileInfo(target).fileName()} : entries);
    if (!commit) {
        QCOMPARE(contents(target), before.isEmpty() ? QByteArray("<missing>") : old);
        return;
    }
    QCOMPARE(contents(target), QByteArray("new bytes"));
    // The link must still be a link: the commit replaces the file behind it, not the link.
    QCOMPARE(QFileInfo(path).isSymLink(), before == u"link"_qs);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 0777), before.isEmpty() ? 0644 : 0640);
    // Passes by not throwing; a folder that does not exist is tried at the end of the next test.
    files::syncFolder(dir.path());
}

// A write cut short says the disk is full, as writeUserFile does, and leaves nothing beside.
void TstFiles::stagedFileOnFullDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"big.png"_qs);
    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
    // Stays empty when nothing is thrown, and then the comparison below fails.
    QString message;
    try {
        // 65536 bytes against a limit of 4096: the constructor already writes them, so the failure
        // comes here, without a commit.
        files::StagedUserFile(path, QByteArray(1 << 16, 'x'));
    } catch (const Failure &e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Restored before the first comparison, which would return from the test if it failed.
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(message, u"cannot write \"%1\": the disk is full or the file is too large"_qs.arg(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY_THROWS_EXCEPTION(Failure, files::syncFolder(dir.filePath(u"no such folder"_qs)));
}

// This main makes no GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TstFiles)
#include "tst_files.moc"
