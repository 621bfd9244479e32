// pelimo-sheet end to end: the files it writes and how it refuses bad input.
#include "core/sjis.h"
#include "tests/support/linediff.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kProgram = QStringLiteral(PELIMO_BINARY_DIR "/bin/pelimo-sheet");

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QStringList &args, const QString &workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(kProgram, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString pdfinfo(const QString &path)
{
    QProcess p;
    p.start(u"pdfinfo"_qs, {path});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray md5(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5) : QByteArray();
}

} // namespace

class TstPelimoSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfOfThreeSheets();
    void pngAndSvg();
    void seedRepeats();
    void badInput_data();
    void badInput();
    void failureLeavesOutputAlone();
    void version();
    void utf8QuestionFiles();

private:
    QTemporaryDir m_dir;
    QString m_questions;
};

void TstPelimoSheet::initTestCase()
{
    QVERIFY(QFile::exists(kProgram));
    m_questions = m_dir.filePath(u"questions.txt"_qs);
    QFile f(m_questions);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 20; ++i)
        f.write(pelimo::test::sj("「かん」字の問題") + QByteArray::number(i) + "\r\n");
}

void TstPelimoSheet::pdfOfThreeSheets()
{
    const QString out = m_dir.filePath(u"three.pdf"_qs);
    const Run r = run({m_questions, u"-o"_qs, out, u"--sheets"_qs, u"3"_qs, u"--number"_qs, u"7"_qs});
    QCOMPARE(r.exitCode, 0);
    const QString info = pdfinfo(out);
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+3\\n"_qs)), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(u"Title:\\s+Pelimo\\n"_qs)), qPrintable(info));
    const QRegularExpressionMatch size = QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+)"_qs).match(info);
    QVERIFY(size.hasMatch());
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), "not landscape");
    QVERIFY(qAbs(size.captured(1).toDouble() - 841.89) < 1.5);  // A4 long side in points

    // The pages carry the numbers 7, 8 and 9.
    QProcess text;
    text.start(u"pdftotext"_qs, {out, u"-"_qs});
    QVERIFY(text.waitForFinished());
    const QString body = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *label : {"No.7", "No.8", "No.9"})
        QVERIFY2(body.contains(QLatin1String(label)), label);
}

void TstPelimoSheet::pngAndSvg()
{
    const Run png = run({m_questions, u"-o"_qs, m_dir.filePath(u"one.png"_qs)});
    QCOMPARE(png.exitCode, 0);
    QCOMPARE(QImage(m_dir.filePath(u"one.png"_qs)).size(), QSize(441, 321));

    const Run scaled = run({m_questions, u"-o"_qs, m_dir.filePath(u"two.png"_qs), u"--scale"_qs, u"2"_qs});
    QCOMPARE(scaled.exitCode, 0);
    QCOMPARE(QImage(m_dir.filePath(u"two.png"_qs)).size(), QSize(882, 642));

    // Several sheets make files numbered by their sheet numbers; a number below 0 reads "No-1",
    // not "--1".
    const Run svg = run({m_questions, u"-o"_qs, m_dir.filePath(u"s.svg"_qs), u"--sheets"_qs, u"2"_qs, u"--number"_qs, u"-1"_qs});
    QCOMPARE(svg.exitCode, 0);
    for (const char *name : {"s-No-1.svg", "s-0.svg"}) {
        QFile f(m_dir.filePath(QLatin1String(name)));
        QVERIFY2(f.open(QIODevice::ReadOnly), name);
        const QByteArray content = f.readAll();
        QVERIFY(content.contains("<svg"));
        QVERIFY(content.contains("Pelimo"));
    }
}

void TstPelimoSheet::seedRepeats()
{
    auto shuffled = [&](const QString &name, const QString &seed) {
        const QString out = m_dir.filePath(name);
        const Run r = run({m_questions, u"-o"_qs, out, u"--shuffle"_qs, u"--seed"_qs, seed});
        return r.exitCode == 0 ? md5(out) : QByteArray();
    };
    const QByteArray a = shuffled(u"a.png"_qs, u"42"_qs);
    QVERIFY(!a.isEmpty());
    QCOMPARE(shuffled(u"b.png"_qs, u"42"_qs), a);
    QVERIFY(shuffled(u"c.png"_qs, u"43"_qs) != a);
    // Unshuffled, the order is the file's: differs from a shuffled sheet.
    QCOMPARE(run({m_questions, u"-o"_qs, m_dir.filePath(u"d.png"_qs)}).exitCode, 0);
    QVERIFY(md5(m_dir.filePath(u"d.png"_qs)) != a);
}

void TstPelimoSheet::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString q = u"@Q"_qs;  // the question file
    QTest::newRow("missing file") << QStringList{u"missing.txt"_qs, u"-o"_qs, u"x.pdf"_qs} << 1 << u"は開けません"_qs;
    QTest::newRow("a folder") << QStringList{u"."_qs, u"-o"_qs, u"x.pdf"_qs} << 1 << u"通常のファイルではありません"_qs;
    QTest::newRow("unknown option") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--colour"_qs} << 2 << u"unknown option '--colour'"_qs;
    QTest::newRow("bad number") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--number"_qs, u"1x"_qs} << 2 << u"'1x' is not a whole number"_qs;
    QTest::newRow("number out of range") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--number"_qs, u"2147483648"_qs} << 2 << u"is not a whole number"_qs;
    QTest::newRow("no sheets") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--sheets"_qs, u"0"_qs} << 2 << u"at least 1"_qs;
    QTest::newRow("sheets past the bound") << QStringList{q, u"-o"_qs, u"x.png"_qs, u"--sheets"_qs, u"100001"_qs} << 2
                                           << u"'100001' is not a whole number of at least 1 and at most 100000"_qs;
    QTest::newRow("sheets past int") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--sheets"_qs, u"2147483648"_qs} << 2
                                     << u"at most 100000"_qs;
    QTest::newRow("option without value") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--sheets"_qs} << 2 << u"needs a value"_qs;
    QTest::newRow("bad scale") << QStringList{q, u"-o"_qs, u"x.png"_qs, u"--scale"_qs, u"0"_qs} << 2 << u"--scale"_qs;
    QTest::newRow("bad page") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--page"_qs, u"A9"_qs} << 2 << u"'A9'"_qs;
    QTest::newRow("no output") << QStringList{q} << 2 << u"no output file"_qs;
    QTest::newRow("no input") << QStringList{u"-o"_qs, u"x.pdf"_qs} << 2 << u"no question file"_qs;
    QTest::newRow("unknown extension") << QStringList{q, u"-o"_qs, u"x.doc"_qs} << 2 << u".pdf, .png or .svg"_qs;
    QTest::newRow("output cannot be written") << QStringList{q, u"-o"_qs, u"no/such/folder/x.pdf"_qs} << 1 << u"cannot write"_qs;
    QTest::newRow("unknown encoding") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--encoding"_qs, u"latin1"_qs} << 2
                                      << u"option --encoding: 'latin1' is not one of auto, shift_jis, utf-8"_qs;
    QTest::newRow("Shift_JIS told UTF-8") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--encoding"_qs, u"utf-8"_qs} << 1
                                          << u"1 行目に UTF-8 として正しくないバイトがある"_qs;
    QTest::newRow("message not Shift_JIS") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--message"_qs, u"a😀"_qs} << 2 << u"Shift_JIS cannot hold: 「😀」(U+1F600)"_qs;
}

void TstPelimoSheet::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    args.replaceInStrings(u"@Q"_qs, m_questions);
    QTemporaryDir work;
    const Run r = run(args, work.path());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.startsWith(u"pelimo-sheet: "_qs) && r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY(QDir(work.path()).entryList(QDir::Files).isEmpty());
}

void TstPelimoSheet::failureLeavesOutputAlone()
{
    const QString out = m_dir.filePath(u"keep.pdf"_qs);
    QFile f(out);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    QCOMPARE(run({m_dir.filePath(u"missing.txt"_qs), u"-o"_qs, out}).exitCode, 1);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));
    // Nothing is left beside it either.
    QCOMPARE(QDir(m_dir.path()).entryList({u"keep*"_qs}).size(), 1);

    // Help and a file name after "--" that starts with '-'.
    const Run help = run({u"--help"_qs});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(u"Usage: pelimo-sheet"_qs));
    QFile::copy(m_questions, m_dir.filePath(u"-dash.txt"_qs));
    QCOMPARE(run({u"-o"_qs, u"dash.png"_qs, u"--"_qs, u"-dash.txt"_qs}, m_dir.path()).exitCode, 0);
    QVERIFY(QFile::exists(m_dir.filePath(u"dash.png"_qs)));
}

// The version is the project's, as CMake was configured with it.
void TstPelimoSheet::version()
{
    QFile cache(QStringLiteral(PELIMO_BINARY_DIR "/CMakeCache.txt"));
    QVERIFY(cache.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression entry(u"^CMAKE_PROJECT_VERSION:STATIC=(.+)$"_qs, QRegularExpression::MultilineOption);
    const QString projectVersion = entry.match(QString::fromUtf8(cache.readAll())).captured(1);
    QVERIFY(!projectVersion.isEmpty());

    const Run r = run({u"--version"_qs});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, u"pelimo-sheet (Pelimo) "_qs + projectVersion + u'\n');
    QCOMPARE(r.err, QString());
}

// A UTF-8 question file gives the sheet of the same text in Shift_JIS, unless told otherwise;
// one with a character Shift_JIS lacks writes nothing and says where it is.
void TstPelimoSheet::utf8QuestionFiles()
{
    QFile sjisFile(m_questions);
    QVERIFY(sjisFile.open(QIODevice::ReadOnly));
    const QString text = pelimo::sjis::toUnicode(sjisFile.readAll()) + u"①ﾌｧｲﾙ（がっこう）\r\n"_qs;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return f.fileName();
    };
    const QString sjisPath = write(u"u-sjis.txt"_qs, pelimo::sjis::encode(text));
    const QString utf8Path = write(u"u-utf8.txt"_qs, text.toUtf8());
    const QString bomPath = write(u"u-bom.txt"_qs, "\xEF\xBB\xBF" + text.toUtf8());
    auto sheet = [&](const QString &input, const QStringList &more) {
        const QString out = m_dir.filePath(QFileInfo(input).baseName() + more.join(QString()) + u".png"_qs);
        const Run r = run(QStringList{input, u"-o"_qs, out} + more);
        return r.exitCode == 0 ? md5(out) : QByteArray("failed: ") + r.err.toUtf8();
    };
    const QByteArray expected = sheet(sjisPath, {});
    QCOMPARE(sheet(utf8Path, {}), expected);
    QCOMPARE(sheet(bomPath, {}), expected);
    QCOMPARE(sheet(utf8Path, {u"--encoding"_qs, u"utf-8"_qs}), expected);
    QCOMPARE(sheet(sjisPath, {u"--encoding"_qs, u"shift_jis"_qs}), expected);
    QCOMPARE(sheet(sjisPath, {u"--encoding"_qs, u"auto"_qs}), expected);
    // Taken byte for byte as Shift_JIS, as before: another sheet.
    const QByteArray raw = sheet(utf8Path, {u"--encoding"_qs, u"shift_jis"_qs});
    QVERIFY(!raw.startsWith("failed"));
    QVERIFY(raw != expected);

    const QString emojiPath = write(u"u-emoji.txt"_qs, (text + u"\r\n山に😀\r\n"_qs).toUtf8());
    const QString out = m_dir.filePath(u"emoji.pdf"_qs);
    const Run r = run({emojiPath, u"-o"_qs, out});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"23 行目の文字「😀」(U+1F600) は Shift_JIS にないため"_qs), qPrintable(r.err));
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TstPelimoSheet)
#include "tst_pelimo_sheet.moc"
