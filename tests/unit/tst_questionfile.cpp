// Question files: splitting, NUL, empty lines, reading from disk, and UTF-8 files.
#include "core/failure.h"
#include "core/questionfile.h"
#include "core/sjis.h"
#include "tests/support/testpaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QTest>

#include <functional>

using namespace pelimo;

using Lines = QList<QByteArray>;

// The slots go from bytes in memory to files on disk and then to encodings. Slots ending in
// `_data` fill the table for the slot they are named after; the rest run once. The helpers for
// Shift_JIS, UTF-16 and writing a file are defined halfway down, so only the slots after them can
// use them.
class TstQuestionFile : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void lineNumbers_data();
    void lineNumbers();
    void readsFromDisk();
    void openFailures_data();
    void openFailures();
    void millionEmptyLinesAreQuick();
    void limitKeepsFirstLines_data();
    void limitKeepsFirstLines();
    void encodings_data();
    void encodings();
    void refusedUtf8_data();
    void refusedUtf8();
    void mixedLinesRefusedByEveryReader_data();
    void mixedLinesRefusedByEveryReader();
    void readQuestionsCountsAndKeeps_data();
    void readQuestionsCountsAndKeeps();
    void examplesInUtf8ReadTheSame();
};

void TstQuestionFile::split_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("lines");

    QTest::newRow("empty file") << QByteArray() << Lines{};
    // Four line ends (CR LF, LF, CR, CR LF) with nothing between them: no questions, not four
    // empty ones.
    QTest::newRow("line ends only") << QByteArray("\r\n\n\r\r\n") << Lines{};
    QTest::newRow("empty lines dropped") << QByteArray("A\r\n\r\nB\r\n\r\n") << Lines{"A", "B"};
    QTest::newRow("CR, LF and CR LF") << QByteArray("A\rB\nC\r\nD") << Lines{"A", "B", "C", "D"};
    // The empty line between the two ends is dropped, so the list looks the same as after one end;
    // the line numbers checked in lineNumbers show the difference.
    QTest::newRow("LF CR is two ends") << QByteArray("A\n\rB") << Lines{"A", "B"};
    QTest::newRow("no line end at the end") << QByteArray("A\r\nB") << Lines{"A", "B"};
    QTest::newRow("line end at the end adds nothing") << QByteArray("A\r\n") << Lines{"A"};
    // The length is passed because QByteArray would otherwise stop at the NUL itself, and the row
    // would no longer test the splitting.
    QTest::newRow("NUL ends the text") << QByteArray("A\r\nB\r\nC1\0C2\r\nD", 14) << Lines{"A", "B", "C1"};
    QTest::newRow("NUL at the start") << QByteArray("\0A", 2) << Lines{};
    // Blank-looking lines are questions, with their spaces kept.
    QTest::newRow("ideographic space") << QByteArray("\x81\x40") << Lines{"\x81\x40"};
    QTest::newRow("spaces and tabs kept") << QByteArray(" \t A \r\n\t") << Lines{" \t A ", "\t"};
    // Bytes stand as they are: a byte order mark, invalid Shift_JIS, a lone lead byte.
    QTest::newRow("byte order mark kept") << QByteArray("\xEF\xBB\xBF" "A") << Lines{"\xEF\xBB\xBF" "A"};
    // A lead byte with nothing after it still makes a line of its own; splitting does not check
    // that characters are whole.
    QTest::newRow("bytes kept") << QByteArray("\x82\xA0\xFF\x80\r\n\x82") << Lines{"\x82\xA0\xFF\x80", "\x82"};
}

void TstQuestionFile::split()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, lines);
    QCOMPARE(splitQuestionLines(bytes), lines);
}

void TstQuestionFile::lineNumbers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qsizetype>>("numbers");
    QTest::newRow("empty lines counted, every line end") << QByteArray("A\r\n\r\nB\n\rC\r\n") << QList<qsizetype>{1, 3, 5};
    QTest::newRow("up to the NUL") << QByteArray("\nA\0\nB", 6) << QList<qsizetype>{2};
}

void TstQuestionFile::lineNumbers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qsizetype>, numbers);
    QList<qsizetype> seen;
    // The walk, the count and the split must agree on what a question is, so all three are held
    // against the same row.
    forEachQuestion(bytes, [&](qsizetype lineNumber, QByteArrayView) { seen << lineNumber; });
    QCOMPARE(seen, numbers);
    QCOMPARE(countQuestions(bytes), numbers.size());
    QCOMPARE(splitQuestionLines(bytes).size(), numbers.size());
}

void TstQuestionFile::readsFromDisk()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"q.txt"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // Each question is followed by an empty line: fifty lines, twenty-five questions. That is more
    // than the twenty of the limit tests, so finding Q25 last shows that reading without a limit
    // does not cut the list.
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
    // Made for both rows, since every run has a fresh directory; missing.txt is never created.
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_qs));
    const QString path = dir.filePath(relativePath);
    try {
        readQuestionFile(path);
        QFAIL("no failure");
    } catch (const Failure &f) {
        // The start, with the full path, is the same for every cause, so it is compared apart from
        // the cause, which only has to appear somewhere in the message.
        const QString start = u"ファイル \""_qs + path + u"\" は開けません。"_qs;
        QVERIFY2(f.message().startsWith(start), qPrintable(f.message()));
        QVERIFY2(f.message().contains(cause), qPrintable(f.message()));
    }
}

void TstQuestionFile::millionEmptyLinesAreQuick()
{
    QByteArray bytes = "first\r\n";
    // Work that grew with the remaining text at every empty line would add up to trillions of
    // steps here, far beyond the one second allowed. The questions at both ends show that the
    // whole text was walked.
    bytes += QByteArray(2'000'000, '\n');
    bytes += "last";
    QElapsedTimer timer;
    timer.start();
    const Lines lines = splitQuestionLines(bytes);
    QCOMPARE(lines, (Lines{"first", "last"}));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

// Only the first `limit` questions are kept: millions of one-byte lines, of which twenty are
// drawn, are not held as millions of arrays.
void TstQuestionFile::limitKeepsFirstLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<Lines>("lines");
    // Zero is a limit like any other and keeps nothing; it does not stand for "no limit".
    QTest::newRow("none kept") << QByteArray("A\nB") << qsizetype(0) << Lines{};
    // Three line ends come before A and an empty line before B, yet a limit of two still reaches
    // B: the limit counts questions, not lines.
    QTest::newRow("empty lines not counted") << QByteArray("\r\n\nA\r\n\r\nB\rC") << qsizetype(2) << Lines{"A", "B"};
    QTest::newRow("fewer than the limit") << QByteArray("A\nB\n") << qsizetype(20) << Lines{"A", "B"};
    QTest::newRow("NUL before the limit") << QByteArray("A\0B\nC", 5) << qsizetype(2) << Lines{"A"};
    QByteArray many;
    // Nine lines of "x", then two empty ones, over and over: 2.7 million questions in 6 million
    // bytes. The twentieth question comes after two of the gaps, so keeping twenty also has to
    // skip empty lines.
    for (int i = 0; i < 3'000'000; ++i)
        many += i % 10 == 9 ? "\n\n" : "x\n";
    QTest::newRow("3 million lines, 20 kept") << many << qsizetype(kMaxQuestions) << Lines(kMaxQuestions, "x");
}

void TstQuestionFile::limitKeepsFirstLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, limit);
    QFETCH(Lines, lines);
    // The same limit is applied to the bytes in memory and then to a file holding them; both must
    // give the same questions.
    QCOMPARE(splitQuestionLines(bytes, limit), lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"q.txt"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes what QFile still buffers; without it the reader could see a shortened file.
    file.close();
    const Lines read = readQuestionFile(path, FileEncoding::Auto, limit);
    QCOMPARE(read, lines);
}

namespace {

// Lets the tables give expected questions as readable text, while the comparison is made on
// Shift_JIS bytes.
QByteArray sj(QStringView text) { return sjis::encode(text); }

// Writes the bytes to q.txt in the directory and gives its path. A second call with the same
// directory replaces the file, and the path is good only while the caller's QTemporaryDir lives.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    QFile file(dir.filePath(u"q.txt"_qs));
    // QVERIFY returns without a value and so cannot be used in a function that returns a string;
    // qFatal ends the program instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

// A QByteArray rather than a plain literal, so that + can join it to the literals and arrays in
// the tables.
const QByteArray kBom = "\xEF\xBB\xBF";

// The text in UTF-16 with its byte order mark, as Notepad's "Unicode" (LE) writes it.
QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding = QStringEncoder::Utf16LE)
{
    // A new encoder for each call, because an encoder writes the mark only at the start of what it
    // encodes. The result must be a QByteArray before the encoder goes out of scope, since encode
    // returns an object that still refers to it.
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

// What each encoding setting makes of a file: questions in Shift_JIS.
void TstQuestionFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileEncoding>("encoding");
    QTest::addColumn<Lines>("lines");
    // Three questions with an empty line between the first two and both CR LF and LF as ends. The
    // half-width katakana take one byte each in Shift_JIS but three in UTF-8, so a wrong choice of
    // encoding cannot give the expected bytes.
    const QString text = u"「やま」に①\r\n\r\nﾌｧｲﾙ（がっこう）\n漢字"_qs;
    const Lines expected{sj(u"「やま」に①"), sj(u"ﾌｧｲﾙ（がっこう）"), sj(u"漢字")};
    QTest::newRow("Shift_JIS, auto") << sj(text) << FileEncoding::Auto << expected;
    QTest::newRow("UTF-8, auto") << text.toUtf8() << FileEncoding::Auto << expected;
    QTest::newRow("UTF-8 with a mark, auto") << kBom + text.toUtf8() << FileEncoding::Auto << expected;
    QTest::newRow("UTF-8, told") << text.toUtf8() << FileEncoding::Utf8 << expected;
    QTest::newRow("UTF-8 with a mark, told") << kBom + text.toUtf8() << FileEncoding::Utf8 << expected;
    QTest::newRow("Shift_JIS, told") << sj(text) << FileEncoding::ShiftJis << expected;
    // Told Shift_JIS, bytes stand as they are, a mark included.
    QTest::newRow("UTF-8 told Shift_JIS") << kBom + u"山"_qs.toUtf8() << FileEncoding::ShiftJis
                                          << Lines{kBom + u"山"_qs.toUtf8()};
    // ASCII has the same bytes in UTF-8 and here in Shift_JIS, so the questions come out the same
    // whichever is chosen.
    QTest::newRow("ASCII, auto") << QByteArray("(abc)\r\n<d>") << FileEncoding::Auto << Lines{"(abc)", "<d>"};
    // The mark is taken off before splitting. Left in place it would be a question of three bytes,
    // as splitQuestionLines alone makes of it.
    QTest::newRow("a mark alone") << kBom << FileEncoding::Auto << Lines{};
    QTest::newRow("a mark, then line ends") << kBom + "\r\n\r\nA" << FileEncoding::Auto << Lines{"A"};
    // The text ends at NUL before it is converted: what follows is not looked at.
    QTest::newRow("UTF-8 up to NUL") << u"山\r\n川"_qs.toUtf8() + QByteArray("\0\xFF😀", 6) << FileEncoding::Auto
                                     << Lines{sj(u"山"), sj(u"川")};
    QTest::newRow("UTF-8 CR line ends") << u"あ\rい\r\rう"_qs.toUtf8() << FileEncoding::Auto
                                        << Lines{sj(u"あ"), sj(u"い"), sj(u"う")};
    QTest::newRow("UTF-16 LE") << utf16(text) << FileEncoding::Auto << expected;
    // The mark gives the byte order: FF FE before little-endian text, FE FF before big-endian.
    QTest::newRow("UTF-16 BE") << utf16(text, QStringEncoder::Utf16BE) << FileEncoding::Auto << expected;
    QTest::newRow("UTF-16 mark alone") << utf16(QString()) << FileEncoding::Auto << Lines{};
    // NUL bytes are all through UTF-16: the text ends at its first NUL character.
    QTest::newRow("UTF-16 up to NUL") << utf16(u"山\r\n川"_qs) + QByteArray("\0\0=\xD8", 4) << FileEncoding::Auto
                                      << Lines{sj(u"山"), sj(u"川")};
    // What macOS and other keyboards write: decomposed kana, ¥, ‾ and –.
    QTest::newRow("decomposed kana") << u"か\u3099くせ\u3099い\r\nハ\u309Aン"_qs.toUtf8() << FileEncoding::Auto
                                     << Lines{sj(u"がくぜい"), sj(u"パン")};
    // Expected as bytes, so the row does not lean on sjis::encode: ¥ becomes 81 8F, ‾ 81 50 and –
    // 81 5D. The literal is broken before the digits because a hex escape takes in every hex digit
    // that follows it.
    QTest::newRow("yen, overline, en dash") << u"「ね：¥100」‾1–2"_qs.toUtf8() << FileEncoding::Auto
                                            << Lines{QByteArray("\x81\x75\x82\xCB\x81\x46\x81\x8F" "100\x81\x76\x81\x50" "1\x81\x5D" "2")};
}

void TstQuestionFile::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FileEncoding, encoding);
    QFETCH(Lines, lines);
    QTemporaryDir dir;
    QCOMPARE(readQuestionFile(writeFile(dir, bytes), encoding), lines);
}

// UTF-8 that cannot become Shift_JIS: the whole file is refused, naming the line (empty
// ones counted, as an editor shows them) and the character.
void TstQuestionFile::refusedUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileEncoding>("encoding");
    QTest::addColumn<QString>("says");
    QTest::newRow("emoji on line 3") << u"あ\r\n\r\nい😀\r\n"_qs.toUtf8() << FileEncoding::Auto
                                     << u"3 行目の文字「😀」(U+1F600) は Shift_JIS にないため"_qs;
    QTest::newRow("a kanji Shift_JIS lacks") << u"森鷗外"_qs.toUtf8() << FileEncoding::Auto
                                             << u"1 行目の文字「鷗」(U+9DD7) は Shift_JIS にないため"_qs;
    QTest::newRow("lone CR ends a line") << kBom + u"a\rb\ré"_qs.toUtf8() << FileEncoding::Auto
                                         << u"3 行目の文字「é」(U+00E9)"_qs;
    QTest::newRow("a mark, then Shift_JIS") << kBom + "A\n" + sj(u"やま") << FileEncoding::Auto
                                            << u"2 行目に UTF-8 として正しくないバイトがある"_qs;
    // Under Auto the same bytes would be read as Shift_JIS, but being told UTF-8 leaves no other
    // choice.
    QTest::newRow("Shift_JIS told UTF-8") << sj(u"やま") << FileEncoding::Utf8
                                          << u"1 行目に UTF-8 として正しくないバイトがある"_qs;
    // A line pasted in from a Shift_JIS file would turn every line to nonsense.
    QTest::newRow("UTF-8 with a Shift_JIS line") << u"「やま」に「のぼ」る。\r\n\r\n（がっこう）"_qs.toUtf8() + "\r\n"
                                                   + sj(u"「かわ」で「およ」ぐ。") + "\r\n" + u"「みち」"_qs.toUtf8()
                                             << FileEncoding::Auto
                                             << u"は UTF-8 で書かれていますが、4 行目は UTF-8 ではありません"_qs;
    QTest::newRow("UTF-16, emoji on line 2") << utf16(u"あ\r\nい😀"_qs) << FileEncoding::Auto
                                             << u"は UTF-16 で書かれています。2 行目の文字「😀」(U+1F600) は Shift_JIS にないため"_qs;
    // The bytes 3D D8 are the unit D83D, the first half of a surrogate pair whose second half
    // never comes.
    QTest::newRow("UTF-16, a lone surrogate") << utf16(u"あ\nい"_qs) + QByteArray("\x3D\xD8", 2) << FileEncoding::Auto
                                              << u"2 行目に UTF-16 として正しくないバイトがある"_qs;
    // UTF-16 comes in units of two bytes, so the single "x" is left over. It must cause a refusal,
    // not be dropped silently.
    QTest::newRow("UTF-16, an odd byte at the end") << utf16(u"あ"_qs) + "x" << FileEncoding::Auto
                                                    << u"1 行目に UTF-16 として正しくないバイトがある"_qs;
    // A voiced sound mark joins the kana before it, as in the decomposed kana accepted above. Here
    // a line end stands between them, so the mark stays alone, and Shift_JIS has no character for
    // it.
    QTest::newRow("a lone combining mark") << u"か\r\n\u3099い"_qs.toUtf8() << FileEncoding::Auto
                                           << u"2 行目の文字「\u3099」(U+3099) は Shift_JIS にないため"_qs;
}

void TstQuestionFile::refusedUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FileEncoding, encoding);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = writeFile(dir, bytes);
    try {
        readQuestionFile(path, encoding);
        QFAIL("no failure");
    } catch (const Failure &f) {
        // Only the file name is common to these messages; what follows depends on the encoding and
        // the cause.
        QVERIFY2(f.message().startsWith(u"ファイル \""_qs + path + u"\" "_qs), qPrintable(f.message()));
        QVERIFY2(f.message().contains(says), qPrintable(f.message()));
    }
}

// A UTF-8 file with a Shift_JIS line is refused by every way of reading it, naming the same
// line, however few questions are kept: the line is found in the walk that keeps them.
void TstQuestionFile::mixedLinesRefusedByEveryReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("keep");
    QTest::addColumn<qsizetype>("line");
    const QByteArray u = u"「やま」に「のぼ」る。"_qs.toUtf8(), s = sj(u"「かわ」で「およ」ぐ。");
    const QByteArray mixed = u + "\r\n\r\n" + u + "\r\n" + s + "\r\n" + u;
    QTest::newRow("all kept") << mixed << qsizetype(-1) << qsizetype(4);
    QTest::newRow("the first kept") << mixed << qsizetype(1) << qsizetype(4);
    QTest::newRow("none kept") << mixed << qsizetype(0) << qsizetype(4);
    QByteArray late;
    for (int i = 0; i < 30; ++i)
        late += u + "\n";
    QTest::newRow("past twenty kept") << late + s << qsizetype(kMaxQuestions) << qsizetype(31);
    // The lone CR puts the Shift_JIS line at 2. The two after the NUL lie outside the text.
    QTest::newRow("lone CR, NUL after it") << u + "\r" + s + "\r" + u + QByteArray("\0", 1) + s + s << qsizetype(1)
                                           << qsizetype(2);
}

void TstQuestionFile::mixedLinesRefusedByEveryReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, keep);
    QFETCH(qsizetype, line);
    QTemporaryDir dir;
    const QString path = writeFile(dir, bytes);
    // arg applies to the last literal alone, before the parts are joined, so a percent sign in the
    // path cannot be taken for a place marker.
    const QString says = u"ファイル \""_qs + path + u"\" は UTF-8 で書かれていますが、%1 行目は UTF-8 ではありません"_qs.arg(line);
    // By file, by bytes, and by conversion alone, which has no limit to pass. The last two get the
    // path only to name the file in the message.
    const std::function<void()> readers[] = {
        [&] { readQuestionFile(path, FileEncoding::Auto, keep); },
        [&] { readQuestions(bytes, FileEncoding::Auto, path, keep); },
        [&] { questionTextInShiftJis(bytes, FileEncoding::Auto, path); },
    };
    // Each reader has its own try, so a refusal by one does not keep the next from running.
    for (const auto &read : readers) {
        try {
            read();
            QFAIL("no failure");
        } catch (const Failure &f) {
            QVERIFY2(f.message().startsWith(says), qPrintable(f.message()));
        }
    }
    // Told Shift_JIS, the file is taken as it is.
    QCOMPARE(readQuestions(bytes, FileEncoding::ShiftJis, path, -1).count, countQuestions(bytes));
}

// The count and the questions kept in the walk that checks the lines are those of the text.
void TstQuestionFile::readQuestionsCountsAndKeeps_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("keep");
    QTest::addColumn<qsizetype>("count");
    const QByteArray u = u"「やま」に「のぼ」る。"_qs.toUtf8(), s = sj(u"「かわ」で「およ」ぐ。");
    // Three Shift_JIS lines and one of UTF-8 are read as Shift_JIS and not refused, the reverse of
    // the mixed file above. The count is 4, though only two questions are kept.
    QTest::newRow("Shift_JIS, one line UTF-8") << s + "\r\n\r\n" + s + "\n" + u + "\r" + s << qsizetype(2) << qsizetype(4);
    QTest::newRow("UTF-8") << u + "\n\n" + u << qsizetype(-1) << qsizetype(2);
    // More may be kept than there are: "a" and "b" come before the NUL, so the count is 2 and the
    // limit of five changes nothing.
    QTest::newRow("ASCII, NUL") << QByteArray("a\r\nb\0c", 6) << qsizetype(5) << qsizetype(2);
    QTest::newRow("empty") << QByteArray() << qsizetype(-1) << qsizetype(0);
}

void TstQuestionFile::readQuestionsCountsAndKeeps()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, keep);
    QFETCH(qsizetype, count);
    // No q.txt is written here: the bytes are passed in, and the name serves only for messages.
    const QuestionText read = readQuestions(bytes, FileEncoding::Auto, u"q.txt"_qs, keep);
    QCOMPARE(read.text, questionTextInShiftJis(bytes, FileEncoding::Auto, u"q.txt"_qs));
    QCOMPARE(read.count, count);
    // Splitting the converted text afterwards must give what the walk kept. Questions kept in
    // their original encoding would differ here in the UTF-8 row.
    QCOMPARE(read.questions, splitQuestionLines(read.text, keep));
}

// The examples, written again in UTF-8 as an editor would save them, give the same questions.
void TstQuestionFile::examplesInUtf8ReadTheSame()
{
    const QDir examples(testpaths::sourceDir() + u"/examples"_qs);
    const QStringList names = examples.entryList({u"*.txt"_qs}, QDir::Files);
    // A missing folder gives an empty list, and the loop would then pass without checking
    // anything.
    QVERIFY(names.size() >= 3);
    for (const QString &name : names) {
        const Lines original = readQuestionFile(examples.filePath(name));
        QFile file(examples.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes are decoded whole, so line ends and empty lines carry over into the UTF-8
        // copy.
        const QByteArray utf8 = sjis::toUnicode(file.readAll()).toUtf8();
        QTemporaryDir dir;
        QCOMPARE(readQuestionFile(writeFile(dir, utf8)), original);
        // Overwrites the copy without the mark in the same directory; the mark must make no
        // difference to the questions.
        QCOMPARE(readQuestionFile(writeFile(dir, kBom + utf8)), original);
    }
}

// Runs with a QCoreApplication and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TstQuestionFile)
#include "tst_questionfile.moc"
