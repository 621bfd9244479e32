// pelimo-sheet end to end: the files it writes and how it refuses bad input.
#include "core/kanjigrades.h"
#include "core/morphology.h"
#include "core/sjis.h"
#include "tests/support/linediff.h"
#include "tests/support/testfiles.h"
#include "tests/support/pelimosaid.h"
#include "tests/support/testpaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

namespace {

const QString kProgram = testpaths::binaryDir() + u"/bin/pelimo-sheet"_qs;

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QStringList &args, const QString &workDir = QString(),
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.setProcessEnvironment(env);
    p.start(kProgram, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            pelimo::test::pelimoSaid(QString::fromUtf8(p.readAllStandardError()), args)};
}

// The PDF tools answer in the caller's locale; what the tests read from them, in UTF-8.
QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    return env;
}

QString pdfinfo(const QString &path)
{
    QProcess p;
    p.setProcessEnvironment(toolEnvironment());
    p.start(u"pdfinfo"_qs, {path});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray md5(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5) : QByteArray();
}

// The text of each page of a PDF, as pdftotext reads it: vertical columns come out one
// character a line, so the line ends are dropped.
QStringList pdfPages(const QString &path)
{
    QProcess p;
    p.setProcessEnvironment(toolEnvironment());
    p.start(u"pdftotext"_qs, {path, u"-"_qs});
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page.remove(QRegularExpression(u"\\s"_qs));
    return pages;
}

// Each question carries a character found nowhere else on the sheet: the order they come in
// on a page is the order of its columns.
const QString kMarkers = u"一二三四五六七八九十百千万田日月火水木金土天空雨花草竹石貝虫"_qs;

QString order(const QString &page)
{
    QString found;
    for (QChar c : page) {
        if (kMarkers.contains(c))
            found += c;
    }
    return found;
}

// The same for a cross-reference stream (PDF 1.5) at `table`: each object at its offset, or in
// an object stream that holds that many.
QString wrongStreamOffsets(const QByteArray &pdf, qsizetype table)
{
    const QRegularExpressionMatch head = QRegularExpression(u"^(\\d+) 0 obj\n<<([^\n]*)>>\nstream\n"_qs).match(QString::fromLatin1(pdf.mid(table, 300)));
    if (!head.hasMatch() || !head.captured(2).contains(u"/Type /XRef"_qs))
        return u"startxref %1 does not point at the table"_qs.arg(table);
    const QRegularExpressionMatch w = QRegularExpression(u"/W \\[(\\d+) (\\d+) (\\d+)\\]"_qs).match(head.captured(2));
    const QRegularExpressionMatch length = QRegularExpression(u"/Length (\\d+)"_qs).match(head.captured(2));
    if (!w.hasMatch() || !length.hasMatch() || head.captured(2).contains(u"/Index"_qs))
        return u"a cross-reference stream without /W or /Length, or with /Index"_qs;
    // qUncompress takes the expected size first; it grows its buffer past a small guess.
    const QByteArray rows = qUncompress(QByteArray("\x00\x00\x10\x00", 4) + pdf.mid(table + head.capturedLength(), length.captured(1).toLongLong()));
    const int widths[3] = {w.captured(1).toInt(), w.captured(2).toInt(), w.captured(3).toInt()};
    const int row = widths[0] + widths[1] + widths[2];
    if (row == 0 || rows.isEmpty() || rows.size() % row != 0)
        return u"a cross-reference stream of %1 bytes in rows of %2"_qs.arg(rows.size()).arg(row);
    const auto field = [&](qsizetype at, int width) {
        qint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | quint8(rows[at + i]);
        return value;
    };
    const auto objectAt = [&](qint64 number, qint64 at) {
        const QByteArray object = QByteArray::number(number) + " 0 obj";
        return pdf.mid(at, object.size()) == object;
    };
    for (qsizetype n = 0; n < rows.size() / row; ++n) {
        const qsizetype at = n * row;
        const qint64 kind = widths[0] ? field(at, widths[0]) : 1, second = field(at + widths[0], widths[1]),
                     third = field(at + widths[0] + widths[1], widths[2]);
        if (kind == 1 && !objectAt(n, second))
            return u"object %1 is not at %2"_qs.arg(n).arg(second);
        if (kind == 2) {
            // The object stream's own row says where it is.
            const qint64 stream = field(second * row + widths[0], widths[1]);
            const QRegularExpressionMatch count = QRegularExpression(u"^\\d+ 0 obj\n<< /Type /ObjStm /N (\\d+)"_qs).match(QString::fromLatin1(pdf.mid(stream, 100)));
            if (!objectAt(second, stream) || !count.hasMatch() || third >= count.captured(1).toLongLong())
                return u"object %1 is not the %2th of object stream %3"_qs.arg(n).arg(third).arg(second);
        }
    }
    return QString();
}

// Every object the cross-reference table of a PDF names starts where it says, and the table
// where startxref says: the file's offsets are right. Returns what is wrong, or nothing.
QString wrongOffsets(const QByteArray &pdf)
{
    const QRegularExpressionMatch start = QRegularExpression(u"startxref\\s+(\\d+)\\s+%%EOF\\s*$"_qs).match(QString::fromLatin1(pdf));
    if (!start.hasMatch())
        return u"no startxref"_qs;
    const qsizetype table = start.captured(1).toLongLong();
    if (pdf.mid(table, 4) != "xref")
        return wrongStreamOffsets(pdf, table);
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    const QList<QByteArray> range = lines.value(1).trimmed().split(' ');
    const int first = range.value(0).toInt(), count = range.value(1).toInt();
    if (count < 2)
        return u"an empty table"_qs;
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> entry = lines.value(2 + i).trimmed().split(' ');
        if (entry.value(2) != "n")
            continue;
        const qsizetype at = entry.value(0).toLongLong();
        const QByteArray object = QByteArray::number(first + i) + ' ' + QByteArray::number(entry.value(1).toInt()) + " obj";
        if (pdf.mid(at, object.size()) != object)
            return u"object %1 is not at %2"_qs.arg(first + i).arg(at);
    }
    return QString();
}

} // namespace

class TstPelimoSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfOfThreeSheets();
    void pngAndSvg();
    void svgIsWellFormed_data();
    void svgIsWellFormed();
    void seedRepeats();
    void sameBytesWhateverTheHashSeed_data();
    void sameBytesWhateverTheHashSeed();
    void creationDate();
    void badInput_data();
    void badInput();
    void failureLeavesOutputAlone();
    void version();
    void utf8QuestionFiles();
    void kindsOfSheet_data();
    void kindsOfSheet();
    void answersLeaveTheSheetAlone();
    void readingTestMessage_data();
    void readingTestMessage();
    void keysFollowTheSheets();
    void pickDrawsFromThePool();
    void check();
    void largePrint();
    void fillReadings();
    void fillReadingsUtf16_data();
    void fillReadingsUtf16();
    void namesOnOneLine();
    void withoutTheDictionaries();
    void grades();
    void saidWithoutCheck_data();
    void saidWithoutCheck();
    void seedToldAndKept_data();
    void seedToldAndKept();

private:
    QString writeQuestions(const QString &name, const QStringList &lines);
    QTemporaryDir m_dir;
    QString m_questions;
};

void TstPelimoSheet::initTestCase()
{
    // pelimo-sheet speaks English here, whatever the developer's locale (tst_sheet_language
    // runs it in others).
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QVERIFY(QFile::exists(kProgram));
    m_questions = m_dir.filePath(u"questions.txt"_qs);
    QFile f(m_questions);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 20; ++i)
        f.write(pelimo::test::sj("「かん」字の問題") + QByteArray::number(i) + "\r\n");
}

QString TstPelimoSheet::writeQuestions(const QString &name, const QStringList &lines)
{
    const QString path = m_dir.filePath(name);
    return pelimo::test::writeBytes(path, pelimo::sjis::encode(lines.join(u"\r\n"_qs))) ? path : QString();
}

void TstPelimoSheet::pdfOfThreeSheets()
{
    const QString out = m_dir.filePath(u"three.pdf"_qs);
    const Run r = run({m_questions, u"-o"_qs, out, u"--sheets"_qs, u"3"_qs, u"--number"_qs, u"7"_qs});
    QCOMPARE(r.exitCode, 0);
    const QString info = pdfinfo(out);
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+3\\n"_qs)), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(u"Title:\\s+Pelimo\\n"_qs)), qPrintable(info));
    // Neither shuffled nor drawn: no seed to keep.
    QVERIFY2(!info.contains(u"Keywords"_qs), qPrintable(info));
    const QRegularExpressionMatch size = QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+)"_qs).match(info);
    QVERIFY(size.hasMatch());
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), "not landscape");
    QVERIFY(qAbs(size.captured(1).toDouble() - 841.89) < 1.5);  // A4 long side in points

    // The pages carry the numbers 7, 8 and 9.
    QProcess text;
    text.setProcessEnvironment(toolEnvironment());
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

// Whatever bytes a question holds, the SVG is XML that parses: bytes no character of Shift_JIS
// reads as (U+001A) and control characters are no characters of XML.
void TstPelimoSheet::svgIsWellFormed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("UTF-8 told Shift_JIS") << u"むしを「み：見」る\n"_qs.toUtf8() << QStringList{u"--encoding"_qs, u"shift_jis"_qs};
    QTest::newRow("a byte no character begins with") << QByteArray("\x82\xA0\x80\x82\xA2\r\n") << QStringList();
    QTest::newRow("control characters") << QByteArray("A\x01" "B\x1B" "C\x0C\r\n") << QStringList();
}

void TstPelimoSheet::svgIsWellFormed()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    const QString questions = m_dir.filePath(u"controls.txt"_qs), svg = m_dir.filePath(u"controls.svg"_qs);
    QVERIFY(pelimo::test::writeBytes(questions, file));
    const Run r = run(QStringList{questions, u"-o"_qs, svg} + options);
    QCOMPARE(r.exitCode, 0);
    QXmlStreamReader xml(pelimo::test::readBytes(svg));
    int texts = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            ++texts;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(texts > 0);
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

void TstPelimoSheet::sameBytesWhateverTheHashSeed_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("pdf") << u"pdf"_qs;
    QTest::newRow("png") << u"png"_qs;
    QTest::newRow("svg") << u"svg"_qs;
}

// The same batch three times: Qt's hash seed random (unset, twice) and fixed; in a PDF both
// faces and sheet and key on their pages, in the others several numbered files.
void TstPelimoSheet::sameBytesWhateverTheHashSeed()
{
    QFETCH(QString, extension);
    const QString questions = writeQuestions(u"seeds.txt"_qs, {u"「やま：山」に「のぼ：登」る。"_qs,
                                                               u"（がっこう：学校）へ「い：行」く。"_qs});
    QVERIFY(!questions.isEmpty());
    const QStringList seeds = {QString(), QString(), u"0"_qs};
    QList<QByteArray> first;
    for (int i = 0; i < seeds.size(); ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The same second for every run: only the creation date may differ otherwise.
        env.insert(u"SOURCE_DATE_EPOCH"_qs, u"1767225600"_qs);
        if (seeds[i].isNull())
            env.remove(u"QT_HASH_SEED"_qs);
        else
            env.insert(u"QT_HASH_SEED"_qs, seeds[i]);
        const QString out = m_dir.filePath(u"seed-%1.%2"_qs.arg(i).arg(extension));
        QStringList args = {questions, u"-o"_qs, out, u"--sheets"_qs, u"2"_qs, u"--shuffle"_qs, u"--seed"_qs, u"5"_qs};
        if (extension == u"pdf")
            args << u"--with-answers"_qs;
        const Run r = run(args, QString(), env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QList<QByteArray> files;
        for (const QString &name : extension == u"pdf" ? QStringList{out}
                                                       : QStringList{m_dir.filePath(u"seed-%1-1.%2"_qs.arg(i).arg(extension)),
                                                                     m_dir.filePath(u"seed-%1-2.%2"_qs.arg(i).arg(extension))}) {
            QFile f(name);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            files << f.readAll();
            QVERIFY(!files.last().isEmpty());
        }
        if (i == 0)
            first = files;
        else
            QVERIFY2(files == first, qPrintable(u"run %1 (QT_HASH_SEED \"%2\") differs from the first"_qs.arg(i + 1).arg(seeds[i])));
    }
}

// The PDF's creation date: SOURCE_DATE_EPOCH in UTC whatever the time zone, else the clock's;
// a value that is no number of seconds is refused.
void TstPelimoSheet::creationDate()
{
    auto made = [&](const QString &epoch, const QString &zone, Run *r = nullptr) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"SOURCE_DATE_EPOCH"_qs);
        if (!epoch.isNull())
            env.insert(u"SOURCE_DATE_EPOCH"_qs, epoch);
        env.insert(u"TZ"_qs, zone);
        const QString out = m_dir.filePath(u"dated.pdf"_qs);
        QFile::remove(out);
        const Run done = run({m_questions, u"-o"_qs, out}, QString(), env);
        if (r)
            *r = done;
        QFile f(out);
        const QByteArray pdf = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const QRegularExpressionMatch m = QRegularExpression(u"/CreationDate \\(D:([^)]*)\\)"_qs).match(QString::fromLatin1(pdf));
        return m.hasMatch() ? m.captured(1) : QString();
    };
    // 2023-11-14 22:13:20 UTC, in Tokyo and in New York alike.
    QCOMPARE(made(u"1700000000"_qs, u"Asia/Tokyo"_qs), u"20231114221320Z"_qs);
    QCOMPARE(made(u"1700000000"_qs, u"America/New_York"_qs), u"20231114221320Z"_qs);
    QCOMPARE(made(u"0"_qs, u"UTC"_qs), u"19700101000000Z"_qs);

    // Without it, the clock: the local time with its offset from UTC.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QString now = made(QString(), u"Asia/Tokyo"_qs);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    QVERIFY2(now.endsWith(u"+09'00'"_qs), qPrintable(now));
    const QDateTime clock = QDateTime::fromString(now.left(14), u"yyyyMMddhhmmss"_qs).addSecs(-9 * 3600);
    const QDateTime utc(clock.date(), clock.time(), QTimeZone::utc());
    QVERIFY2(utc >= before && utc <= after, qPrintable(now));

    for (const QString &bad : {u"yesterday"_qs, u"-5"_qs, u"17e8"_qs, u"999999999999"_qs, u" 12"_qs, u"12 "_qs, u"+12"_qs}) {
        Run r;
        QCOMPARE(made(bad, u"UTC"_qs, &r), QString());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"SOURCE_DATE_EPOCH"_qs), qPrintable(r.err));
    }
}

void TstPelimoSheet::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString q = u"@Q"_qs;  // the question file
    QTest::newRow("missing file") << QStringList{u"missing.txt"_qs, u"-o"_qs, u"x.pdf"_qs} << 1 << u"cannot open \""_qs;
    QTest::newRow("a folder") << QStringList{u"."_qs, u"-o"_qs, u"x.pdf"_qs} << 1 << u"it is not a regular file"_qs;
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
                                          << u"line 1 holds bytes that are not valid UTF-8"_qs;
    QTest::newRow("pick none") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--pick"_qs, u"0"_qs} << 2 << u"at least 1 and at most 20"_qs;
    QTest::newRow("pick past a sheet") << QStringList{q, u"-o"_qs, u"x.pdf"_qs, u"--pick"_qs, u"21"_qs} << 2 << u"at least 1 and at most 20"_qs;
    QTest::newRow("sheets and keys into images") << QStringList{q, u"-o"_qs, u"x.png"_qs, u"--with-answers"_qs} << 2
                                                 << u"--with-answers writes sheets and keys into one PDF"_qs;
    QTest::newRow("keys after the sheets into images") << QStringList{q, u"-o"_qs, u"x.svg"_qs, u"--keys-after"_qs} << 2
                                                       << u"--keys-after writes sheets and keys into one PDF"_qs;
    QTest::newRow("grade without check") << QStringList{q, u"--grade"_qs, u"2"_qs} << 2 << u"--grade goes with --check"_qs;
    QTest::newRow("grade past 6") << QStringList{q, u"--check"_qs, u"--grade"_qs, u"7"_qs} << 2
                                  << u"'7' is not a whole number of at least 1 and at most 6"_qs;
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
    QFile cache(testpaths::binaryDir() + u"/CMakeCache.txt"_qs);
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
    for (const auto codec : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        QStringEncoder encoder(codec, QStringEncoder::Flag::WriteBom);
        QCOMPARE(sheet(write(codec == QStringEncoder::Utf16LE ? u"u-le.txt"_qs : u"u-be.txt"_qs, encoder.encode(text)), {}),
                 expected);
    }
    // Taken byte for byte as Shift_JIS, as before: another sheet.
    const QByteArray raw = sheet(utf8Path, {u"--encoding"_qs, u"shift_jis"_qs});
    QVERIFY(!raw.startsWith("failed"));
    QVERIFY(raw != expected);

    const QString emojiPath = write(u"u-emoji.txt"_qs, (text + u"\r\n山に😀\r\n"_qs).toUtf8());
    const QString out = m_dir.filePath(u"emoji.pdf"_qs);
    const Run r = run({emojiPath, u"-o"_qs, out});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"as the character 「😀」(U+1F600) on line 23 is not in Shift_JIS"_qs), qPrintable(r.err));
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY(!QFile::exists(out));

    // A line pasted in from a Shift_JIS file: named, by the sheet and by --check alike.
    const QString mixedPath = write(u"u-mixed.txt"_qs, text.toUtf8() + pelimo::sjis::encode(u"「かわ」で「およ」ぐ。\r\n"));
    for (const QStringList &how : {QStringList{u"-o"_qs, out}, QStringList{u"--check"_qs},
                                   QStringList{u"--pick"_qs, u"2"_qs, u"-o"_qs, out}}) {
        const Run mixed = run(QStringList{mixedPath} + how);
        QCOMPARE(mixed.exitCode, 1);
        QVERIFY2(mixed.err.contains(u"is written in UTF-8, but line 22 is not UTF-8"_qs), qPrintable(mixed.err));
        QCOMPARE(mixed.err.count(u'\n'), 1);
    }
    QVERIFY(!QFile::exists(out));

    // A short file that reads both ways is read as the likelier and said to be so: a word
    // after a kana is UTF-8 (as Shift_JIS it would be a rare kanji and letters).
    const QString close = m_dir.filePath(u"close.txt"_qs), closePng = m_dir.filePath(u"close.png"_qs);
    QVERIFY(pelimo::test::writeBytes(close, u"じABC\n"_qs.toUtf8()));
    const Run told = run({close, u"-o"_qs, closePng});
    QCOMPARE(told.exitCode, 0);
    QCOMPARE(told.err, close + u": read as UTF-8 (the file reads as Shift_JIS too)\n"_qs);
    const Run asked = run({close, u"-o"_qs, closePng, u"--encoding"_qs, u"utf-8"_qs});
    QCOMPARE(asked.err, QString());
}

// What each kind of sheet prints of 「やま：山」: the test the reading, the key the answer too;
// the reading test the answer, and its key the reading too.
void TstPelimoSheet::kindsOfSheet_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");
    QTest::newRow("test") << QStringList{} << u"やっこ"_qs << u"山学校解名点"_qs;
    QTest::newRow("labelled frames") << QStringList{u"--labels"_qs} << u"やっこ名前年組番点"_qs << u"山学校解"_qs;
    QTest::newRow("key") << QStringList{u"--answers"_qs} << u"やっこ山学校解"_qs << QString();
    // Not "か", "う": the message has them.
    QTest::newRow("reading test") << QStringList{u"--reading"_qs} << u"山学校"_qs << u"やっこ解"_qs;
    QTest::newRow("reading key") << QStringList{u"--reading"_qs, u"--answers"_qs} << u"山学校やっこ解"_qs << QString();
}

void TstPelimoSheet::kindsOfSheet()
{
    QFETCH(QStringList, options);
    QFETCH(QString, shown);
    QFETCH(QString, hidden);
    const QString questions = writeQuestions(u"kinds.txt"_qs, {u"「やま：山」に登る"_qs, u"（がっこう：学校）へ"_qs, u"「かわ」"_qs});
    const QString out = m_dir.filePath(u"kinds.pdf"_qs);
    QFile::remove(out);
    const Run r = run(QStringList{questions, u"-o"_qs, out} + options);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList pages = pdfPages(out);
    QCOMPARE(pages.size(), 1);
    for (QChar c : shown)
        QVERIFY2(pages[0].contains(c), qPrintable(QString(c) + u" missing: "_qs + pages[0]));
    for (QChar c : hidden)
        QVERIFY2(!pages[0].contains(c), qPrintable(QString(c) + u" printed: "_qs + pages[0]));
}

// Answers in a file change nothing of its test sheet: the same image as the file without them;
// and the reading test of a file without answers is its test sheet.
void TstPelimoSheet::answersLeaveTheSheetAlone()
{
    const QString with = writeQuestions(u"with.txt"_qs, {u"「やま：山」と(かわ:川)と｢き:木｣"_qs, u"（がっこう：学校）"_qs});
    const QString without = writeQuestions(u"without.txt"_qs, {u"「やま」と(かわ)と｢き｣"_qs, u"（がっこう）"_qs});
    const QString a = m_dir.filePath(u"with.png"_qs), b = m_dir.filePath(u"without.png"_qs),
                  c = m_dir.filePath(u"reading.png"_qs);
    QCOMPARE(run({with, u"-o"_qs, a, u"--scale"_qs, u"3"_qs}).exitCode, 0);
    QCOMPARE(run({without, u"-o"_qs, b, u"--scale"_qs, u"3"_qs}).exitCode, 0);
    QCOMPARE(run({without, u"-o"_qs, c, u"--scale"_qs, u"3"_qs, u"--reading"_qs}).exitCode, 0);
    QVERIFY(!md5(a).isEmpty());
    QCOMPARE(md5(a), md5(b));
    QCOMPARE(md5(c), md5(b));
}

void TstPelimoSheet::readingTestMessage_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");  // as pdftotext gives the column, without its ◆よ
    const QStringList answers{u"「やま：山」に"_qs};
    QTest::newRow("reading test") << answers << QStringList{u"--reading"_qs} << u"みがなを書きましょう。"_qs;
    QTest::newRow("its key") << answers << QStringList{u"--reading"_qs, u"--answers"_qs} << u"みがなを書きましょう。"_qs;
    QTest::newRow("drawn from a pool") << QStringList{u"「かわ」"_qs, u"「やま：山」"_qs}
                                       << QStringList{u"--reading"_qs, u"--pick"_qs, u"1"_qs, u"--seed"_qs, u"3"_qs}
                                       << u"みがなを書きましょう。"_qs;
    QTest::newRow("--message wins") << answers << QStringList{u"--reading"_qs, u"--message"_qs, u"よめるかな"_qs}
                                    << u"よめるかな"_qs;
    QTest::newRow("writing test") << answers << QStringList() << u"字を書きましょう。"_qs;
    QTest::newRow("reading test without answers") << QStringList{u"「やま」に"_qs} << QStringList{u"--reading"_qs}
                                                  << u"字を書きましょう。"_qs;
}

// A reading test tells the pupils to write readings, unless --message says otherwise; of a
// file without answers it is the writing test, message and all.
void TstPelimoSheet::readingTestMessage()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const QString questions = writeQuestions(u"message.txt"_qs, lines);
    const QString pdf = m_dir.filePath(u"message.pdf"_qs);
    QCOMPARE(run(QStringList{questions, u"-o"_qs, pdf} + options).exitCode, 0);
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages.first().contains(message), qPrintable(pages.first()));
    const QString other = message.startsWith(u"字") ? u"みがなを"_qs : u"字を書き"_qs;
    QVERIFY2(!pages.first().contains(other), qPrintable(pages.first()));
}

// With the same seed, numbers and shuffle, each key has the order of its sheet, whether the
// keys are written with the sheets or on their own.
void TstPelimoSheet::keysFollowTheSheets()
{
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << kMarkers.mid(i, 1) + u"の「かん：漢」字"_qs;
    const QString questions = writeQuestions(u"keys.txt"_qs, lines);
    const QStringList batch{questions, u"--shuffle"_qs, u"--seed"_qs, u"11"_qs, u"--sheets"_qs, u"4"_qs, u"--number"_qs, u"3"_qs};
    const QString both = m_dir.filePath(u"both.pdf"_qs), sheets = m_dir.filePath(u"sheets.pdf"_qs),
                  keys = m_dir.filePath(u"keys.pdf"_qs), after = m_dir.filePath(u"after.pdf"_qs);
    QCOMPARE(run(batch + QStringList{u"-o"_qs, after, u"--keys-after"_qs}).exitCode, 0);
    QCOMPARE(run(batch + QStringList{u"-o"_qs, both, u"--with-answers"_qs}).exitCode, 0);
    QCOMPARE(run(batch + QStringList{u"-o"_qs, sheets}).exitCode, 0);
    QCOMPARE(run(batch + QStringList{u"-o"_qs, keys, u"--answers"_qs}).exitCode, 0);
    const QStringList bothPages = pdfPages(both), sheetPages = pdfPages(sheets), keyPages = pdfPages(keys),
                      afterPages = pdfPages(after);
    QCOMPARE(bothPages.size(), 8);
    QCOMPARE(afterPages.size(), 8);
    QCOMPARE(sheetPages.size(), 4);
    QCOMPARE(keyPages.size(), 4);
    QSet<QString> orders;
    for (int i = 0; i < 4; ++i) {
        const QString number = u"No.%1"_qs.arg(3 + i);
        QCOMPARE(order(sheetPages[i]).size(), 12);
        QCOMPARE(order(bothPages[2 * i]), order(sheetPages[i]));
        QCOMPARE(order(bothPages[2 * i + 1]), order(sheetPages[i]));
        QCOMPARE(order(keyPages[i]), order(sheetPages[i]));
        // --keys-after: the four sheets, then their four keys.
        QCOMPARE(afterPages[i], sheetPages[i]);
        QCOMPARE(afterPages[4 + i], keyPages[i]);
        QVERIFY(sheetPages[i].contains(number) && keyPages[i].contains(number) && bothPages[2 * i + 1].contains(number));
        QVERIFY(!sheetPages[i].contains(u'漢') && keyPages[i].contains(u'漢') && bothPages[2 * i + 1].contains(u'漢'));
        orders.insert(order(sheetPages[i]));
    }
    // Shuffled: the sheets do not share one order, so the comparisons above could fail.
    QVERIFY(orders.size() > 1);
}

// --pick: every sheet N different questions of the whole file, drawn again from the same seed.
void TstPelimoSheet::pickDrawsFromThePool()
{
    QStringList lines;
    for (QChar c : kMarkers)
        lines << QString(c) + u"の問題"_qs;
    QCOMPARE(lines.size(), 30);
    const QString questions = writeQuestions(u"pool.txt"_qs, lines);
    const QStringList batch{questions, u"--pick"_qs, u"5"_qs, u"--seed"_qs, u"8"_qs, u"--sheets"_qs, u"6"_qs};
    const QString a = m_dir.filePath(u"pool-a.pdf"_qs), b = m_dir.filePath(u"pool-b.pdf"_qs);
    QCOMPARE(run(batch + QStringList{u"-o"_qs, a}).exitCode, 0);
    QCOMPARE(run(batch + QStringList{u"-o"_qs, b}).exitCode, 0);
    const QStringList pages = pdfPages(a);
    QCOMPARE(pages.size(), 6);
    QCOMPARE(pdfPages(b), pages);
    QSet<QChar> everyDrawn;
    QSet<QString> draws;
    for (const QString &page : pages) {
        const QString drawn = order(page);
        QCOMPARE(drawn.size(), 5);
        QCOMPARE(QSet<QChar>(drawn.begin(), drawn.end()).size(), 5);
        QVERIFY(page.contains(u'⑤') && !page.contains(u'⑥'));
        everyDrawn.unite(QSet<QChar>(drawn.begin(), drawn.end()));
        draws.insert(drawn);
    }
    QCOMPARE(draws.size(), 6);
    // Beyond the first twenty too (about 1 in 2,000,000 that six draws of 5 miss all ten).
    QVERIFY(std::any_of(everyDrawn.begin(), everyDrawn.end(), [](QChar c) { return kMarkers.indexOf(c) >= 20; }));

    QCOMPARE(run({questions, u"-o"_qs, m_dir.filePath(u"x.pdf"_qs), u"--pick"_qs, u"20"_qs}).exitCode, 0);
    const QString few = writeQuestions(u"few.txt"_qs, lines.mid(0, 3));
    const Run tooMany = run({few, u"-o"_qs, m_dir.filePath(u"y.pdf"_qs), u"--pick"_qs, u"4"_qs});
    QCOMPARE(tooMany.exitCode, 1);
    QCOMPARE(tooMany.err, u"pelimo-sheet: --pick 4: the question file holds only 3 questions\n"_qs);
    const Run checked = run({few, u"--check"_qs, u"--pick"_qs, u"4"_qs});
    QCOMPARE(checked.exitCode, 1);
    QCOMPARE(checked.err, tooMany.err);
}

// --check names each problem with its line, as compilers do; exit 1 with problems, and with an
// output the sheets are written all the same.
void TstPelimoSheet::check()
{
    const QString bad = writeQuestions(u"bad.txt"_qs, {u"山"_qs, QString(), u"ふじ「さん"_qs, u"10:30"_qs});
    const Run r = run({u"--check"_qs, bad});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, bad + u":3: 「 is not closed\n"_qs + bad
                        + u":4: : stands outside brackets (an answer is written inside the brackets, as in 「よみ：答え」)\n"_qs);
    QCOMPARE(r.err, QString());

    const QString out = m_dir.filePath(u"checked.png"_qs);
    const Run rendered = run({u"--check"_qs, bad, u"-o"_qs, out});
    QCOMPARE(rendered.exitCode, 1);
    QVERIFY(rendered.out.startsWith(r.out) && rendered.out.endsWith(out + u'\n'));
    QVERIFY(QFile::exists(out));

    const QDir examples(testpaths::sourceDir() + u"/examples"_qs);
    for (const QString &name : examples.entryList({u"*.txt"_qs}, QDir::Files)) {
        for (const QStringList &how : {QStringList{u"--check"_qs}, QStringList{u"--check"_qs, u"--reading"_qs}}) {
            const Run clean = run(how + QStringList{examples.filePath(name)});
            // Of the examples only 06-kotae.txt and 07-yomikaki.txt have answers: a reading
            // test of the others is their test sheet, and that is said.
            if (how.contains(u"--reading"_qs) && name != u"06-kotae.txt"_qs && name != u"07-yomikaki.txt"_qs) {
                QCOMPARE(clean.exitCode, 1);
                QVERIFY2(clean.out.startsWith(examples.filePath(name) + u": no question the sheets show has an answer"_qs)
                             && clean.out.count(u'\n') == 1,
                         qPrintable(clean.out));
                continue;
            }
            QCOMPARE(clean.exitCode, 0);
            QCOMPARE(clean.out, QString());
        }
    }
    QCOMPARE(run({u"--check"_qs, m_dir.filePath(u"missing.txt"_qs)}).exitCode, 1);

    // With --reading the columns are measured as the reading test draws them.
    const QString longReadings = writeQuestions(u"long-readings.txt"_qs, {u"「ちょうしょくちょうしょく：朝」"_qs.repeated(4)});
    QCOMPARE(run({u"--check"_qs, longReadings}).exitCode, 0);
    const Run asReading = run({u"--check"_qs, u"--reading"_qs, longReadings});
    QCOMPARE(asReading.exitCode, 1);
    QCOMPARE(asReading.out, longReadings + u":1: the question is too long: on a sheet with a question count of 1 it runs off the bottom of the paper\n"_qs);
}

// --large draws another sheet from the same file, and its check names the question that keeps
// the boxes small.
void TstPelimoSheet::largePrint()
{
    const QDir examples(testpaths::sourceDir() + u"/examples"_qs);
    const QString twenty = examples.filePath(u"20-mondai.txt"_qs);
    const QString today = m_dir.filePath(u"today.png"_qs), large = m_dir.filePath(u"large.png"_qs);
    QCOMPARE(run({twenty, u"-o"_qs, today}).exitCode, 0);
    const Run drawn = run({twenty, u"-o"_qs, large, u"--large"_qs, u"--check"_qs});
    QVERIFY2(drawn.exitCode == 0, qPrintable(drawn.out + drawn.err));
    QCOMPARE(drawn.out, large + u'\n');
    QVERIFY(md5(today) != md5(large));

    // Its long third line runs on into a second column in large print.
    const QString twelve = examples.filePath(u"12-mondai.txt"_qs);
    QCOMPARE(run({u"--check"_qs, u"--large"_qs, twelve}).exitCode, 0);

    QStringList lines(20, u"「やま」にのぼる。"_qs);
    lines[6] = u"「かわ」で「およ」ぐ（がっこう）へ「い」く（としょかん）で「ほん」を「よ」む。"_qs;
    const QString held = writeQuestions(u"held.txt"_qs, lines);
    QCOMPARE(run({u"--check"_qs, held}).exitCode, 0);
    const Run checked = run({u"--check"_qs, u"--large"_qs, held});
    QCOMPARE(checked.exitCode, 1);
    QCOMPARE(checked.out, held + u":7: this question is long: it keeps the boxes of the large-print sheet smaller than "
                                 "the other questions would allow\n"_qs);
}

void TstPelimoSheet::fillReadings()
{
    if (!pelimo::Morphology().isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8; scripts/setup.sh installs it)");
    // A UTF-8 file with LF line ends stays UTF-8 with LF, and the question file itself is
    // written only when -o names it.
    const QByteArray before = u"「：学校」へ行く。\n\n「やま」に「：登」る。\n「：東」京\n「：今日」は晴れ。\n"_qs.toUtf8();
    const QByteArray after =
        u"「がっこう：学校」へ行く。\n\n「やま」に「のぼ：登」る。\n「：東」京\n「きょう：今日」は晴れ。\n"_qs.toUtf8();
    const QString path = m_dir.filePath(u"yomi ひらがな.txt"_qs);
    QVERIFY(pelimo::test::writeBytes(path, before));
    // Those to check first, marked, then the boxes left unread, then the rest; a box left
    // unread makes the status 1.
    const QString listing = u"? 5: 今日 → きょう\n4: 東 → (no reading found: write it in)\n1: 学校 → がっこう\n"
                            "3: 登 → のぼ\nreadings: 3 filled, 1 of them to check (marked ?); left without a reading: 1\n"_qs;

    const Run listed = run({u"--fill-readings"_qs, path});
    QCOMPARE(listed.exitCode, 1);
    QCOMPARE(listed.err, listing);
    QCOMPARE(pelimo::test::readBytes(path), before);

    const QString out = m_dir.filePath(u"yomi-filled.txt"_qs);
    const Run written = run({u"--fill-readings"_qs, path, u"-o"_qs, out});
    QCOMPARE(written.exitCode, 1);
    QCOMPARE(written.err, listing);
    QCOMPARE(written.out, out + u'\n');
    QCOMPARE(pelimo::test::readBytes(out), after);
    QCOMPARE(pelimo::test::readBytes(path), before);

    // The file filled in place; a second run has nothing left to fill but the unreadable one.
    QCOMPARE(run({u"--fill-readings"_qs, path, u"-o"_qs, path}).exitCode, 1);
    QCOMPARE(pelimo::test::readBytes(path), after);
    QCOMPARE(run({u"--fill-readings"_qs, path}).err,
             u"4: 東 → (no reading found: write it in)\nreadings: 0 filled, 0 of them to check (marked ?); "
             "left without a reading: 1\n"_qs);

    // Drawn with the readings, the file left as it is: the same sheet as from the filled file.
    const QString sjisPath = writeQuestions(u"yomi-sjis.txt"_qs, {u"「：学校」へ行く。"_qs, u"「：山」に「：登」る。"_qs});
    const QString filledSjis = writeQuestions(u"yomi-sjis-filled.txt"_qs, {u"「がっこう：学校」へ行く。"_qs, u"「やま：山」に「のぼ：登」る。"_qs});
    const QByteArray sjisBefore = pelimo::test::readBytes(sjisPath);
    const QString pdf = m_dir.filePath(u"yomi.pdf"_qs), expectedPdf = m_dir.filePath(u"yomi-expected.pdf"_qs);
    QCOMPARE(run({u"--fill-readings"_qs, sjisPath, u"-o"_qs, pdf}).exitCode, 0);
    QCOMPARE(run({filledSjis, u"-o"_qs, expectedPdf}).exitCode, 0);
    QCOMPARE(pdfPages(pdf), pdfPages(expectedPdf));
    QVERIFY(pdfPages(pdf).value(0).contains(u"のぼ"_qs));
    QCOMPARE(pelimo::test::readBytes(sjisPath), sjisBefore);

    // --check after --fill-readings names only what is still without its reading.
    const Run checked = run({u"--fill-readings"_qs, u"--check"_qs, sjisPath});
    QCOMPARE(checked.exitCode, 0);
    QCOMPARE(checked.out, QString());
    const Run unfilled = run({u"--check"_qs, sjisPath});
    QCOMPARE(unfilled.exitCode, 1);
    QCOMPARE(unfilled.out.count(u"has no reading"_qs), 3);

    // A file is read in one encoding by every command: its text ends at a NUL, and what
    // follows (here a byte no UTF-8) neither makes the sheet's UTF-8 Shift_JIS nor stops the fill.
    const QString nul = m_dir.filePath(u"yomi-nul.txt"_qs), nulFilled = m_dir.filePath(u"yomi-nul-filled.txt"_qs);
    QVERIFY(pelimo::test::writeBytes(nul, u"「：学校」へ行く。\n"_qs.toUtf8() + QByteArray("\0\xFF", 2)));
    const Run afterNul = run({u"--fill-readings"_qs, nul, u"-o"_qs, nulFilled});
    QCOMPARE(afterNul.exitCode, 0);
    QCOMPARE(afterNul.err, u"1: 学校 → がっこう\nreadings: 1 filled, 0 of them to check (marked ?); left without a reading: 0\n"_qs);
    QCOMPARE(pelimo::test::readBytes(nulFilled), u"「がっこう：学校」へ行く。\n"_qs.toUtf8() + QByteArray("\0\xFF", 2));
}

void TstPelimoSheet::fillReadingsUtf16_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("little-endian") << false;
    QTest::newRow("big-endian") << true;
}

// A UTF-16 file is filled and written back in UTF-16 with its byte order mark, what follows
// its NUL character (here a lone surrogate) kept; its sheets show its text in every format.
void TstPelimoSheet::fillReadingsUtf16()
{
    if (!pelimo::Morphology().isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8; scripts/setup.sh installs it)");
    QFETCH(bool, bigEndian);
    auto utf16 = [&](const QString &text) {
        QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return QByteArray(encoder.encode(text)) + QByteArray(bigEndian ? "\0\0\xD8\x3D" : "\0\0\x3D\xD8", 4);
    };
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString path = m_dir.filePath(u"yomi utf16 %1.txt"_qs.arg(tag));
    const QByteArray before = utf16(u"「：学校」へ行く。\r\n\r\n「：山」に「：登」る。\r\n"_qs);
    QVERIFY(pelimo::test::writeBytes(path, before));

    const QString out = m_dir.filePath(u"yomi utf16 %1 filled.txt"_qs.arg(tag));
    const Run written = run({u"--fill-readings"_qs, path, u"-o"_qs, out});
    QCOMPARE(written.exitCode, 0);
    QVERIFY2(written.err.contains(u"1: 学校 → がっこう\n"_qs) && written.err.contains(u"3: 登 → のぼ\n"_qs),
             qPrintable(written.err));
    QCOMPARE(pelimo::test::readBytes(out), utf16(u"「がっこう：学校」へ行く。\r\n\r\n「やま：山」に「のぼ：登」る。\r\n"_qs));

    const QString filledSjis =
        writeQuestions(u"yomi utf16 %1 sjis.txt"_qs.arg(tag), {u"「がっこう：学校」へ行く。"_qs, u"「やま：山」に「のぼ：登」る。"_qs});
    for (const QString &suffix : {u"pdf"_qs, u"png"_qs, u"svg"_qs}) {
        const QString drawn = m_dir.filePath(u"utf16-%1.%2"_qs.arg(tag, suffix));
        const QString expected = m_dir.filePath(u"utf16-%1-expected.%2"_qs.arg(tag, suffix));
        QCOMPARE(run({u"--fill-readings"_qs, path, u"-o"_qs, drawn}).exitCode, 0);
        QCOMPARE(run({filledSjis, u"-o"_qs, expected}).exitCode, 0);
        if (suffix == u"pdf") {
            QVERIFY(pdfPages(drawn).value(0).contains(u"のぼ"_qs));
            QCOMPARE(pdfPages(drawn), pdfPages(expected));
        } else {
            QCOMPARE(md5(drawn), md5(expected));
        }
    }
    QCOMPARE(pelimo::test::readBytes(path), before);
}

// Every name pelimo-sheet prints stays on its line, quoted where it holds a line break; "-o -"
// of the filled question file is standard output, as with other tools.
void TstPelimoSheet::namesOnOneLine()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString broken = work.filePath(u"two\nlines.png"_qs);
    const Run written = run({m_questions, u"-o"_qs, broken});
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(written.out, u"\"%1\"\n"_qs.arg(work.filePath(u"two\\nlines.png"_qs)));
    QVERIFY(QFile::exists(broken));
    const Run batch = run({m_questions, u"-o"_qs, broken, u"--sheets"_qs, u"2"_qs});
    QCOMPARE(batch.out.count(u'\n'), 1);
    const Run refused = run({m_questions, u"-o"_qs, work.filePath(u"no\nfolder/x.pdf"_qs)});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err.count(u'\n'), 1);
    QVERIFY2(refused.err.contains(u"no\\nfolder"_qs), qPrintable(refused.err));

    if (!pelimo::Morphology().isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8; scripts/setup.sh installs it)");
    const QString path = work.filePath(u"q.txt"_qs);
    QVERIFY(pelimo::test::writeBytes(path, u"「：山」\n"_qs.toUtf8()));
    QProcess p;
    p.setWorkingDirectory(work.path());
    p.start(kProgram, {u"--fill-readings"_qs, path, u"-o"_qs, u"-"_qs});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), u"「やま：山」\n"_qs.toUtf8());
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             u"1: 山 → やま\nreadings: 1 filled, 0 of them to check (marked ?); left without a reading: 0\n"_qs);
    QVERIFY(!QFile::exists(work.filePath(u"-"_qs)));
}

void TstPelimoSheet::withoutTheDictionaries()
{
    // MeCab looks for its dictionary where MECABRC says.
    QTemporaryDir dir;
    const QString rc = dir.filePath(u"mecabrc"_qs);
    QVERIFY(pelimo::test::writeBytes(rc, "dicdir = " + QFile::encodeName(dir.filePath(u"none"_qs)) + "\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"MECABRC"_qs, rc);

    const QString path = writeQuestions(u"no-dictionary.txt"_qs, {u"「：学校」へ行く。"_qs});
    const QByteArray before = pelimo::test::readBytes(path);
    const QString out = dir.filePath(u"out.txt"_qs);
    for (const QStringList &args : {QStringList{u"--fill-readings"_qs, path, u"-o"_qs, out},
                                    QStringList{u"--fill-readings"_qs, path, u"-o"_qs, path}}) {
        const Run r = run(args, dir.path(), env);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count(u'\n'), 1);
        // The folder that is not there, and the rc that names it: the package may well be.
        QCOMPARE(r.err, u"pelimo-sheet: MeCab's dictionary folder \"%1\" is not there (named in \"%2\")\n"_qs
                            .arg(dir.filePath(u"none"_qs), rc));
        QCOMPARE(r.out, QString());
        QVERIFY(!QFile::exists(out));
        QCOMPARE(pelimo::test::readBytes(path), before);
    }
    // The sheet is drawn all the same, without readings, and the status says not all was done.
    const QString pdf = dir.filePath(u"sheet.pdf"_qs), plainPdf = dir.filePath(u"plain.pdf"_qs);
    const Run drawn = run({u"--fill-readings"_qs, path, u"-o"_qs, pdf}, dir.path(), env);
    QCOMPARE(drawn.exitCode, 1);
    // The dictionary's line, and the box the sheet shows without a reading.
    QCOMPARE(drawn.err.count(u'\n'), 2);
    QVERIFY2(drawn.err.contains(path + u":1: 「：学校」 has no reading\n"_qs), qPrintable(drawn.err));
    QCOMPARE(run({path, u"-o"_qs, plainPdf}).exitCode, 0);
    QCOMPARE(pdfPages(pdf), pdfPages(plainPdf));
    const Run noFurigana = run({u"--furigana-above"_qs, u"1"_qs, path, u"-o"_qs, pdf}, dir.path(), env);
    QCOMPARE(noFurigana.exitCode, 1);
    QVERIFY2(noFurigana.err.contains(dir.filePath(u"none"_qs)), qPrintable(noFurigana.err));
    QCOMPARE(pdfPages(pdf), pdfPages(plainPdf));
}

void TstPelimoSheet::grades()
{
    if (!pelimo::KanjiGrades().isAvailable())
        QSKIP("KANJIDIC is not installed (Debian package kanjidic; scripts/setup.sh installs it)");
    const QString path = writeQuestions(u"grades.txt"_qs, {u"「やま：山」に「のぼ：登」る。"_qs, u"晴れた日"_qs});
    const Run second = run({u"--check"_qs, u"--grade"_qs, u"2"_qs, path});
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(second.out, path + u":1: 「登」 in the answer is taught in grade 3\n"_qs);
    const Run first = run({u"--check"_qs, u"--grade"_qs, u"1"_qs, path});
    QCOMPARE(first.out, path + u":1: 「登」 in the answer is taught in grade 3\n"_qs + path + u":2: 「晴」 in the question is taught in grade 2\n"_qs);
    const Run third = run({u"--check"_qs, u"--grade"_qs, u"3"_qs, path});
    QCOMPARE(third.exitCode, 0);
    QCOMPARE(third.out, QString());

    // The readings of what grade 1 has not learned, printed on the sheet and on its key.
    if (!pelimo::Morphology().isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8)");
    const QString pdf = m_dir.filePath(u"furigana.pdf"_qs), plainPdf = m_dir.filePath(u"no-furigana.pdf"_qs);
    QCOMPARE(run({path, u"-o"_qs, plainPdf, u"--with-answers"_qs}).exitCode, 0);
    const Run printed = run({path, u"-o"_qs, pdf, u"--with-answers"_qs, u"--furigana-above"_qs, u"1"_qs});
    QCOMPARE(printed.exitCode, 0);
    QCOMPARE(printed.err, QString());
    const QStringList plainPages = pdfPages(plainPdf), pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 2);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QVERIFY2(!plainPages[i].contains(u"は"_qs), qPrintable(plainPages[i]));
        QVERIFY2(pages[i].contains(u"は"_qs), qPrintable(pages[i]));
    }
    QCOMPARE(run({path, u"-o"_qs, u"x.txt"_qs, u"--furigana-above"_qs, u"1"_qs}).exitCode, 2);
}

// Without --check the sheets are written (exit 0) and standard error carries each line that
// --check prints for them on standard output, the same lines, one source.
void TstPelimoSheet::saidWithoutCheck_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("said");
    const QString keyEmpty = u": no question the sheets show has an answer, so the key shows only empty boxes (an answer goes inside the brackets, as in 「よみ：答え」)"_qs;
    const QString readingSame = u": no question the sheets show has an answer, so the reading test is the same as the writing sheet (an answer goes inside the brackets, as in 「よみ：答え」)"_qs;
    const QStringList without{u"「やま」に「のぼ」る"_qs, u"（がっこう）へいく"_qs};
    const QStringList with{u"「やま：山」に「のぼ」る"_qs, u"（がっこう）へいく"_qs};
    QStringList many;
    for (int i = 0; i < 22; ++i)
        many << kMarkers.mid(i, 1) + u"の「かん：漢」字"_qs;
    QTest::newRow("clean") << with << QStringList{} << QStringList{};
    QTest::newRow("a box left open shrinks what follows")
        << QStringList{u"「やま」に「のぼ」る"_qs, u"ふじ「さん"_qs, u"「かわ」"_qs} << QStringList{}
        << QStringList{u":2: 「 is not closed"_qs};
    QTest::newRow("a column past the bottom") << QStringList{u"漢"_qs.repeated(30)} << QStringList{}
        << QStringList{u":1: the question is too long: on a sheet with a question count of 1 it runs off the bottom of the paper"_qs};
    QTest::newRow("questions on no sheet") << many << QStringList{}
        << QStringList{u":21: the questions from number 21 on are on no sheet (2 in all)"_qs};
    QTest::newRow("key without answers") << without << QStringList{u"--answers"_qs} << QStringList{keyEmpty};
    QTest::newRow("sheets and keys without answers") << without << QStringList{u"--with-answers"_qs} << QStringList{keyEmpty};
    QTest::newRow("reading test without answers") << without << QStringList{u"--reading"_qs} << QStringList{readingSame};
    QTest::newRow("reading key without answers") << without << QStringList{u"--reading"_qs, u"--answers"_qs}
                                                 << QStringList{readingSame};
    QTest::newRow("key with an answer") << with << QStringList{u"--answers"_qs} << QStringList{};
    QTest::newRow("reading test with an answer") << with << QStringList{u"--reading"_qs} << QStringList{};
    QTest::newRow("a test sheet needs no answers") << without << QStringList{} << QStringList{};
    QTest::newRow("several, in order")
        << QStringList{u"「やま"_qs, u"のぼ」る"_qs} << QStringList{u"--answers"_qs}
        << QStringList{u":1: 「 is not closed"_qs, u":2: 」 without 「 before it"_qs, keyEmpty};
}

void TstPelimoSheet::saidWithoutCheck()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, options);
    QFETCH(QStringList, said);
    const QString questions = writeQuestions(u"said.txt"_qs, lines);
    QVERIFY(!questions.isEmpty());
    QString expected;
    for (const QString &line : said)
        expected += questions + line + u'\n';
    const QString out = m_dir.filePath(u"said.pdf"_qs);
    QFile::remove(out);
    const Run r = run(QStringList{questions, u"-o"_qs, out} + options);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, expected);
    QCOMPARE(r.out, out + u'\n');
    QVERIFY(QFile::exists(out));

    const Run checked = run(QStringList{u"--check"_qs, questions} + options);
    QCOMPARE(checked.exitCode, said.isEmpty() ? 0 : 1);
    QCOMPARE(checked.out, expected);
    QCOMPARE(checked.err, QString());
}

// A shuffled or drawn run without a seed chooses one, says it in one line on standard error and
// keeps it in the PDF's Keywords; given that seed, the same bytes again. The PDF stays sound.
void TstPelimoSheet::seedToldAndKept_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("shuffled") << QStringList{u"--shuffle"_qs, u"--sheets"_qs, u"3"_qs};
    QTest::newRow("shuffled, with keys") << QStringList{u"--shuffle"_qs, u"--sheets"_qs, u"2"_qs, u"--with-answers"_qs};
    QTest::newRow("keys alone") << QStringList{u"--shuffle"_qs, u"--answers"_qs};
    QTest::newRow("drawn") << QStringList{u"--pick"_qs, u"5"_qs, u"--sheets"_qs, u"3"_qs};
}

void TstPelimoSheet::seedToldAndKept()
{
    QFETCH(QStringList, options);
    QStringList lines;
    for (int i = 0; i < 25; ++i)
        lines << kMarkers.mid(i, 1) + u"の「かん：漢」字"_qs;
    const QString questions = writeQuestions(u"seeded.txt"_qs, lines.mid(0, options.contains(u"--pick"_qs) ? 25 : 20));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"SOURCE_DATE_EPOCH"_qs, u"1767225600"_qs);
    const QRegularExpression told(u"^seed: (\\d+) \\(--seed \\1 makes these sheets and their keys again\\)\\n$"_qs);

    auto made = [&](const QString &name, const QStringList &more, Run *r) {
        const QString out = m_dir.filePath(name);
        QFile::remove(out);
        *r = run(QStringList{questions, u"-o"_qs, out} + options + more, QString(), env);
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    Run first, second, again;
    const QByteArray pdf = made(u"unseeded-1.pdf"_qs, {}, &first);
    QCOMPARE(first.exitCode, 0);
    const QRegularExpressionMatch seed = told.match(first.err);
    QVERIFY2(seed.hasMatch(), qPrintable(first.err));
    QVERIFY2(pdfinfo(m_dir.filePath(u"unseeded-1.pdf"_qs)).contains(QRegularExpression(u"\\nKeywords:\\s+seed="_qs + seed.captured(1) + u"\\n"_qs)),
             qPrintable(pdfinfo(m_dir.filePath(u"unseeded-1.pdf"_qs))));
    QCOMPARE(wrongOffsets(pdf), QString());
    // Another run, another seed (one chance in four thousand million that they meet).
    made(u"unseeded-2.pdf"_qs, {}, &second);
    const QRegularExpressionMatch other = told.match(second.err);
    QVERIFY2(other.hasMatch(), qPrintable(second.err));
    QVERIFY(other.captured(1) != seed.captured(1));
    // The seed told makes the very same file, and says nothing more.
    QCOMPARE(made(u"seeded.pdf"_qs, {u"--seed"_qs, seed.captured(1)}, &again), pdf);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.err, QString());

    // The pages draw without a word from poppler.
    QProcess render;
    render.setProcessEnvironment(toolEnvironment());
    render.start(u"pdftoppm"_qs, {u"-r"_qs, u"20"_qs, u"-png"_qs, m_dir.filePath(u"seeded.pdf"_qs), m_dir.filePath(u"seeded-page"_qs)});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(render.readAllStandardError()), QString());
}

QTEST_GUILESS_MAIN(TstPelimoSheet)
#include "tst_pelimo_sheet.moc"
