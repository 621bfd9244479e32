// Question files: splitting, NUL, empty lines, and reading from disk.
#include "core/failure.h"
#include "core/questionfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pelimo;

using Lines = QList<QByteArray>;

class TstQuestionFile : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void readsFromDisk();
    void openFailures_data();
    void openFailures();
    void millionEmptyLinesAreQuick();
};

void TstQuestionFile::split_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("lines");

    QTest::newRow("empty file") << QByteArray() << Lines{};
    QTest::newRow("line ends only") << QByteArray("\r\n\n\r\r\n") << Lines{};
    QTest::newRow("empty lines dropped") << QByteArray("A\r\n\r\nB\r\n\r\n") << Lines{"A", "B"};
    QTest::newRow("CR, LF and CR LF") << QByteArray("A\rB\nC\r\nD") << Lines{"A", "B", "C", "D"};
    QTest::newRow("LF CR is two ends") << QByteArray("A\n\rB") << Lines{"A", "B"};
    QTest::newRow("no line end at the end") << QByteArray("A\r\nB") << Lines{"A", "B"};
    QTest::newRow("line end at the end adds nothing") << QByteArray("A\r\n") << Lines{"A"};
    QTest::newRow("NUL ends the text") << QByteArray("A\r\nB\r\nC1\0C2\r\nD", 14) << Lines{"A", "B", "C1"};
    QTest::newRow("NUL at the start") << QByteArray("\0A", 2) << Lines{};
    // Blank-looking lines are questions, with their spaces kept.
    QTest::newRow("ideographic space") << QByteArray("\x81\x40") << Lines{"\x81\x40"};
    QTest::newRow("spaces and tabs kept") << QByteArray(" \t A \r\n\t") << Lines{" \t A ", "\t"};
    // Bytes stand as they are: a byte order mark, invalid Shift_JIS, a lone lead byte.
    QTest::newRow("byte order mark kept") << QByteArray("\xEF\xBB\xBF" "A") << Lines{"\xEF\xBB\xBF" "A"};
    QTest::newRow("bytes kept") << QByteArray("\x82\xA0\xFF\x80\r\n\x82") << Lines{"\x82\xA0\xFF\x80", "\x82"};
}

void TstQuestionFile::split()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, lines);
    QCOMPARE(splitQuestionLines(bytes), lines);
}

void TstQuestionFile::readsFromDisk()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"q.txt"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (int i = 1; i <= 25; ++i)
        bytes += "Q" + QByteArray::number(i) + "\r\n\r\n";
    file.write(bytes);
    file.close();
    const Lines lines = readQuestionFile(file.fileName());
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines.first(), QByteArray("Q1"));
    QCOMPARE(lines.last(), QByteArray("Q25"));
}

void TstQuestionFile::openFailures_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing file") << u"missing.txt"_qs << u"No such file"_qs;
    QTest::newRow("a folder") << u"folder"_qs << u"通常のファイルではありません"_qs;
}

void TstQuestionFile::openFailures()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_qs));
    const QString path = dir.filePath(relativePath);
    try {
        readQuestionFile(path);
        QFAIL("no failure");
    } catch (const Failure &f) {
        const QString start = u"ファイル \""_qs + path + u"\" は開けません。"_qs;
        QVERIFY2(f.message().startsWith(start), qPrintable(f.message()));
        QVERIFY2(f.message().contains(cause), qPrintable(f.message()));
    }
}

void TstQuestionFile::millionEmptyLinesAreQuick()
{
    QByteArray bytes = "first\r\n";
    bytes += QByteArray(2'000'000, '\n');
    bytes += "last";
    QElapsedTimer timer;
    timer.start();
    const Lines lines = splitQuestionLines(bytes);
    QCOMPARE(lines, (Lines{"first", "last"}));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TstQuestionFile)
#include "tst_questionfile.moc"
