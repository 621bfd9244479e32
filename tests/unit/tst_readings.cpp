// Readings filled in from MeCab's dictionary, as a teacher expects them: numbers with their
// counters, a word written a box a kanji, the doubtful ones marked; files that come back byte
// for byte but for the readings; the grades of kanji from KANJIDIC; and what happens when
// neither dictionary is installed.
#include "core/kanjigrades.h"
#include "core/morphology.h"
#include "core/sjis.h"
#include "sheet/counters.h"
#include "sheet/readings.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace pelimo;

// Runs readings, question boxes, kanji grades and furigana through QtTest and compares them with
// expected text. Slots ending in _data supply the rows, and the slot of the same name runs once a
// row, fetching its columns by name. One Morphology, created in initTestCase, is shared by the
// tests that read text, while the kanji and counter tables are built with the test object. Tests
// that need the installed KANJIDIC skip themselves when it is absent. Most comparisons cover the
// whole line or file, so a change outside the readings fails as well as a wrong reading.
class TstReadings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void line_data();
    void line();
    void file_data();
    void file();
    void listedWithTheirLines();
    void counted_data();
    void counted();
    void acrossBoxes_data();
    void acrossBoxes();
    void marked_data();
    void marked();
    void longLine();
    void decomposedKana_data();
    void decomposedKana();
    void questionBox_data();
    void questionBox();
    void grades_data();
    void grades();
    void furigana_data();
    void furigana();
    void withoutDictionaries();

private:
    // As pelimo-sheet and the editor fill: with the kanji's readings, where KANJIDIC is installed,
    // and the counters.
    ReadingAids aids() const { return {m_kanji.isAvailable() ? &m_kanji : nullptr, &m_counters}; }
    QStringList filledBoxes(const QString &line) const;

    // Empty until initTestCase fills it; the tests dereference it without a check, relying on
    // QtTest to call that slot first and to run no test function when it skips.
    std::unique_ptr<Morphology> m_morphology;
    // May be unavailable without stopping the run: aids() then passes a null pointer in its place,
    // while the address of the counter table is passed regardless.
    const KanjiGrades m_kanji;
    const CounterTable m_counters;
};

// The reading of each box of a line, "?" after one to check, "" for a box left unread.
QStringList TstReadings::filledBoxes(const QString &line) const
{
    // One entry a box, unread ones included, so an index in the list is the box's place among the
    // boxes reported for the line.
    QStringList boxes;
    for (const FilledReading &r : readingsOfText(*m_morphology, line, aids()))
        boxes << r.reading + (r.toCheck ? u"?"_qs : QString());
    return boxes;
}

// QtTest calls this slot by its name before the test functions. A skip here skips the whole class,
// which is what lets the other tests use the dictionary without asking whether it is available.
void TstReadings::initTestCase()
{
    m_morphology = std::make_unique<Morphology>();
    if (!m_morphology->isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8; scripts/setup.sh installs it)");
}

// Rows for filling with the dictionary alone. Where both columns are equal the box must stay as it
// is: it already has a reading, has no answer, is not closed, or holds something that gets no
// reading.
void TstReadings::line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("filled");

    QTest::newRow("a word") << u"「：学校」へ行く。"_qs << u"「がっこう：学校」へ行く。"_qs;
    QTest::newRow("two boxes") << u"「：山」に「：登」る。"_qs << u"「やま：山」に「のぼ：登」る。"_qs;
    QTest::newRow("okurigana: 食べる") << u"ごはんを「：食」べる。"_qs << u"ごはんを「た：食」べる。"_qs;
    QTest::newRow("生まれる") << u"赤ちゃんが「：生」まれる。"_qs << u"赤ちゃんが「う：生」まれる。"_qs;
    QTest::newRow("生きる") << u"長く「：生」きる。"_qs << u"長く「い：生」きる。"_qs;
    QTest::newRow("上 as a noun") << u"「：上」を見る。"_qs << u"「うえ：上」を見る。"_qs;
    QTest::newRow("上る") << u"坂を「：上」る。"_qs << u"坂を「のぼ：上」る。"_qs;
    QTest::newRow("今日, one reading for the word") << u"「：今日」は晴れ。"_qs << u"「きょう：今日」は晴れ。"_qs;
    QTest::newRow("大人") << u"「：大人」になる。"_qs << u"「おとな：大人」になる。"_qs;
    QTest::newRow("three kanji, two words") << u"（：図書室）で本を読む。"_qs << u"（としょしつ：図書室）で本を読む。"_qs;
    QTest::newRow("half-width box") << u"(:朝食)を食べる。"_qs << u"(ちょうしょく:朝食)を食べる。"_qs;
    QTest::newRow("readings asked") << u"「＝山」に(=登)る。"_qs << u"「やま＝山」に(のぼ=登)る。"_qs;
    QTest::newRow("kana before the box") << u"お「：茶」を飲む。"_qs << u"お「ちゃ：茶」を飲む。"_qs;
    QTest::newRow("the other boxes read in place") << u"「やま」に「：登」る。"_qs << u"「やま」に「のぼ：登」る。"_qs;
    QTest::newRow("side lines are no text") << u"＜ゆっくり＞と「：歩」く。"_qs << u"＜ゆっくり＞と「ある：歩」く。"_qs;
    QTest::newRow("a word of the dictionary over two boxes")
        << u"「：木」の「：下」で休む。"_qs << u"「き：木」の「した：下」で休む。"_qs;
    // The box covers 東 but the word is 東京, so no part of とうきょう is assigned to it and the line
    // stays unchanged.
    QTest::newRow("a box over part of a word") << u"「：東」京に住む。"_qs << u"「：東」京に住む。"_qs;
    QTest::newRow("a reading is never changed") << u"「やま：山」と「かわ：川」"_qs << u"「やま：山」と「かわ：川」"_qs;
    QTest::newRow("a box without answer") << u"「やま」に「」る。"_qs << u"「やま」に「」る。"_qs;
    QTest::newRow("an empty answer") << u"「：」を書く。"_qs << u"「：」を書く。"_qs;
    QTest::newRow("a box left open") << u"「：学校"_qs << u"「：学校"_qs;
    QTest::newRow("a symbol has no reading") << u"「：＃」"_qs << u"「：＃」"_qs;
}

// Takes two routes to the same result: the readings put into the Unicode line, and the line
// encoded as Shift_JIS, filled as a file and decoded again. Neither passes reading aids, so the
// rows must hold without KANJIDIC and the counter table.
void TstReadings::line()
{
    QFETCH(QString, line);
    QFETCH(QString, filled);
    QCOMPARE(withReadings(line, readingsOfText(*m_morphology, line)), filled);
    const FilledFile file = fillReadings(*m_morphology, sjis::encode(line), sjis::Encoding::ShiftJis);
    QCOMPARE(sjis::toUnicode(file.bytes), filled);
}

// Crosses six encodings with three line ends, giving 18 rows with names such as "Shift_JIS CRLF".
// The encoding column is also the text that file() inspects to decide how to build the bytes, so
// renaming one here means changing the checks there.
void TstReadings::file_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("lineEnd");
    for (const char *encoding : {"Shift_JIS", "UTF-8", "UTF-8 with BOM", "UTF-8 with two BOM", "UTF-16LE", "UTF-16BE"}) {
        for (const auto &[name, end] : {std::pair{"LF", "\n"}, {"CRLF", "\r\n"}, {"CR", "\r"}})
            QTest::addRow("%s %s", encoding, name) << QByteArray(encoding) << QByteArray(end);
    }
}

void TstReadings::file()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, lineEnd);
    // Lines without boxes, empty lines, a box with its reading, spaces, (in Shift_JIS) a byte
    // that is no character and (in UTF-8) a second byte order mark, all kept, line 1 filled all
    // the same; after a NUL, which ends the questions, nothing is read.
    const QStringList before = {u"「：学校」へ「い：行」く。"_qs, u""_qs, u"  ひらがなだけ  "_qs,
                                u"「やま：山」に「：登」る。"_qs, u"（：図書館）"_qs};
    const QStringList after = {u"「がっこう：学校」へ「い：行」く。"_qs, u""_qs, u"  ひらがなだけ  "_qs,
                               u"「やま：山」に「のぼ：登」る。"_qs, u"（としょかん：図書館）"_qs};
    const bool sjisFile = encoding == "Shift_JIS";
    // Builds a complete file around the given lines. Input and expected output both come from
    // here, with the same marks, stray byte and tail, so the two differ by nothing but the
    // readings in the lines.
    auto bytesOf = [&](const QStringList &lines) {
        // join() puts line ends between the lines only; the one added here ends the last line too.
        const QString text = lines.join(QString::fromLatin1(lineEnd)) + QString::fromLatin1(lineEnd);
        // The _qs literal knows its own length, so the leading NUL stays in the string instead of
        // ending it. This tail is used for UTF-16 only; the other encodings append theirs as bytes
        // below.
        const QString afterNul = u"\0「：学校」"_qs + QString::fromLatin1(lineEnd);
        if (encoding.startsWith("UTF-16")) {
            // A NUL character ends the text; a NUL byte, half of each space and line end, does not.
            QStringEncoder encoder(encoding == "UTF-16LE" ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                                   QStringEncoder::Flag::WriteBom);
            // Text and tail go through the encoder in one call, so a single byte order mark stands
            // at the front.
            return QByteArray(encoder.encode(text + afterNul));
        }
        // From here on the work is on bytes, since a stray 0x80 or a doubled byte order mark is
        // easier to place after encoding than in the text.
        QByteArray bytes = sjisFile ? sjis::encode(text) : text.toUtf8();
        // Plain "UTF-8" does not end in "BOM" and gets no mark; "UTF-8 with BOM" gets one, and the
        // name containing "two" gets the mark twice.
        if (encoding.endsWith("BOM"))
            bytes.prepend(sjis::kUtf8Bom.toByteArray().repeated(encoding.contains("two") ? 2 : 1));
        if (sjisFile)
            bytes.insert(bytes.indexOf(lineEnd), "\x80");
        // The explicit length is needed because the literal starts with a NUL: a QByteArray made
        // from the bare pointer would stop there and be empty.
        return bytes + QByteArray("\0「：学校」", 1 + 12) + lineEnd;
    };
    // The three UTF-8 variants share the last branch; the byte order marks are left for
    // fillReadings to find in the bytes.
    const sjis::Encoding fileEncoding = sjisFile                 ? sjis::Encoding::ShiftJis
                                        : encoding == "UTF-16LE" ? sjis::Encoding::Utf16Le
                                        : encoding == "UTF-16BE" ? sjis::Encoding::Utf16Be
                                                                 : sjis::Encoding::Utf8;
    const FilledFile filled = fillReadings(*m_morphology, bytesOf(before), fileEncoding);
    QCOMPARE(filled.bytes, bytesOf(after));
    // The three are 学校, 登 and 図書館. The boxes for 行 and 山 have their readings already and are not
    // listed, and neither is the box after the NUL.
    QCOMPARE(filled.readings.size(), 3);
}

// Checks the list itself instead of the filled text: line numbers, answers, readings and
// positions, including boxes that found no reading.
void TstReadings::listedWithTheirLines()
{
    const QString text = u"「：学校」\r\n\r\nきょうは「：東」京と「：山」\n「：＃」"_qs;
    const QList<FilledReading> readings = readingsOfText(*m_morphology, text);
    // Has to come before the loop, which indexes the four expected entries by the size of the
    // actual list.
    QCOMPARE(readings.size(), 4);
    // 東 covers only part of 東京 and ＃ is a symbol: both are listed with an empty reading, so a
    // caller can still show which boxes were left unread.
    const QList<std::tuple<qsizetype, QString, QString>> expected = {
        {1, u"学校"_qs, u"がっこう"_qs}, {3, u"東"_qs, QString()}, {3, u"山"_qs, u"やま"_qs}, {4, u"＃"_qs, QString()}};
    for (qsizetype i = 0; i < readings.size(); ++i) {
        QCOMPARE(readings[i].lineNumber, std::get<0>(expected[i]));
        QCOMPARE(readings[i].answer, std::get<1>(expected[i]));
        QCOMPARE(readings[i].reading, std::get<2>(expected[i]));
    }
    // Each reading goes right after its opening bracket.
    QCOMPARE(text.sliced(readings[2].position - 1, 2), u"「："_qs);
}

// Rows for numbers with counters, where the sound at the joint depends on both sides: ほん becomes
// ぽん after 一 and ぼん after 三. Some rows hold a numeral that belongs to an ordinary word, such as
// 統一, and must not be read as a count.
void TstReadings::counted_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("filled");
    QTest::newRow("一本") << u"「：一本」"_qs << u"「いっぽん：一本」"_qs;
    QTest::newRow("三本") << u"えんぴつが「：三本」ある。"_qs << u"えんぴつが「さんぼん：三本」ある。"_qs;
    QTest::newRow("六本") << u"「：六本」"_qs << u"「ろっぽん：六本」"_qs;
    // Only the last part of the number meets the counter: 二十 stays にじゅう, and 一 with 本 gives いっぽん,
    // as it does alone.
    QTest::newRow("二十一本: the last part sounds") << u"「：二十一本」"_qs << u"「にじゅういっぽん：二十一本」"_qs;
    // Two changes in one number: 百 after 三 is びゃく, and its く then doubles before 本, giving
    // さんびゃっぽん.
    QTest::newRow("三百本: the unit's own change kept") << u"「：三百本」"_qs << u"「さんびゃっぽん：三百本」"_qs;
    QTest::newRow("digits") << u"「：3本」"_qs << u"「さんぼん：3本」"_qs;
    QTest::newRow("何本") << u"「：何本」"_qs << u"「なんぼん：何本」"_qs;
    QTest::newRow("二日") << u"「：二日」"_qs << u"「ふつか：二日」"_qs;
    QTest::newRow("十日") << u"「：十日」"_qs << u"「とおか：十日」"_qs;
    QTest::newRow("二十日") << u"「：二十日」"_qs << u"「はつか：二十日」"_qs;
    QTest::newRow("十四日") << u"「：十四日」"_qs << u"「じゅうよっか：十四日」"_qs;
    QTest::newRow("四人") << u"「：四人」"_qs << u"「よにん：四人」"_qs;
    QTest::newRow("四時, 九時") << u"「：四時」と「：九時」"_qs << u"「よじ：四時」と「くじ：九時」"_qs;
    QTest::newRow("二十世紀: 十 doubled before せ") << u"「：二十世紀」"_qs << u"「にじゅっせいき：二十世紀」"_qs;
    QTest::newRow("一週間 over the longer counter") << u"「：一週間」"_qs << u"「いっしゅうかん：一週間」"_qs;
    QTest::newRow("八千円") << u"「：八千円」"_qs << u"「はっせんえん：八千円」"_qs;
    QTest::newRow("一人息子, the box over the number") << u"「：一人」息子"_qs << u"「ひとり：一人」息子"_qs;
    // The number stands outside the box yet still decides the sound: 本 is ぼん because 三 comes
    // before it, and only ぼん goes into the box.
    QTest::newRow("a box over the counter alone") << u"三「：本」"_qs << u"三「ぼん：本」"_qs;
    QTest::newRow("a numeral inside a word") << u"「：統一」する"_qs << u"「とういつ：統一」する"_qs;
    QTest::newRow("a counted number inside a word of the dictionary") << u"「：二枚舌」"_qs << u"「にまいじた：二枚舌」"_qs;
    QTest::newRow("a number alone") << u"「：三百」"_qs << u"「さんびゃく：三百」"_qs;
    QTest::newRow("何 before a unit sounds as 三") << u"「：何千」と「：何百」"_qs << u"「なんぜん：何千」と「なんびゃく：何百」"_qs;
}

// Works like line(), but passes the aids. There is no skip for a missing KANJIDIC, so these rows
// must come out the same with the counter table alone.
void TstReadings::counted()
{
    QFETCH(QString, line);
    QFETCH(QString, filled);
    QCOMPARE(withReadings(line, readingsOfText(*m_morphology, line, aids())), filled);
    const FilledFile file = fillReadings(*m_morphology, sjis::encode(line), sjis::Encoding::ShiftJis, aids());
    QCOMPARE(sjis::toUnicode(file.bytes), filled);
}

// One word written over adjoining boxes: its reading has to be cut so that each box gets its own
// kanji's share, as in がっこう into がっ and こう.
void TstReadings::acrossBoxes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("filled");
    QTest::newRow("天気") << u"「：天」「：気」"_qs << u"「てん：天」「き：気」"_qs;
    QTest::newRow("人口") << u"「：人」「：口」が多い。"_qs << u"「じん：人」「こう：口」が多い。"_qs;
    QTest::newRow("開始") << u"「：開」「：始」"_qs << u"「かい：開」「し：始」"_qs;
    QTest::newRow("東京") << u"「：東」「：京」へ行く。"_qs << u"「とう：東」「きょう：京」へ行く。"_qs;
    QTest::newRow("学校: a doubled sound") << u"「：学」「：校」"_qs << u"「がっ：学」「こう：校」"_qs;
    QTest::newRow("a box of two kanji beside one") << u"「：図書」「：館」"_qs << u"「としょ：図書」「かん：館」"_qs;
    // おとな belongs to the word as a whole and has no cut between 大 and 人, so both boxes stay unread
    // instead of one taking the full reading.
    QTest::newRow("大人: no split fits") << u"「：大」「：人」になる。"_qs << u"「：大」「：人」になる。"_qs;
    // The の between them keeps these from being joined: each box is read as its own word.
    QTest::newRow("boxes apart stay words apart") << u"「：木」の「：下」"_qs << u"「き：木」の「した：下」"_qs;
}

// Skips without KANJIDIC, because the cuts rest on the readings of the single kanji that it
// supplies.
void TstReadings::acrossBoxes()
{
    QFETCH(QString, line);
    QFETCH(QString, filled);
    if (!m_kanji.isAvailable())
        QSKIP("KANJIDIC is not installed (Debian package kanjidic; scripts/setup.sh installs it)");
    QCOMPARE(withReadings(line, readingsOfText(*m_morphology, line, aids())), filled);
}

// Rows state which readings count as sure and which carry the "?" that filledBoxes adds. A
// question mark does not mean the reading is wrong, only that another was possible or that it was
// put together by rule; きょう for 今日 is right here and still marked.
void TstReadings::marked_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("a word of one reading") << u"「：学校」へ行く。"_qs << QStringList{u"がっこう"_qs};
    QTest::newRow("a noun before a particle") << u"「：山」に「：登」る。"_qs << QStringList{u"やま"_qs, u"のぼ"_qs};
    QTest::newRow("a counter of the table") << u"「：三本」"_qs << QStringList{u"さんぼん"_qs};
    QTest::newRow("a word read two ways") << u"「：今日」は晴れ。"_qs << QStringList{u"きょう?"_qs};
    QTest::newRow("a counter read two ways") << u"「：一日」"_qs << QStringList{u"ついたち?"_qs};
    QTest::newRow("七 by default") << u"「：七本」"_qs << QStringList{u"ななほん?"_qs};
    QTest::newRow("a number before no counter of the table") << u"「：一輪」"_qs << QStringList{u"いちりん?"_qs};
    QTest::newRow("pieces joined") << u"（：図書室）"_qs << QStringList{u"としょしつ?"_qs};
    // A reading cut over two boxes is marked in both, since either share is wrong if the cut is.
    QTest::newRow("split among boxes") << u"「：天」「：気」"_qs << QStringList{u"てん?"_qs, u"き?"_qs};
    QTest::newRow("a kanji alone by its on reading") << u"「：茶」を飲む。"_qs << QStringList{u"ちゃ?"_qs};
    QTest::newRow("read as a whole, not by its kanji") << u"「：大人」になる。"_qs << QStringList{u"おとな?"_qs};
    QTest::newRow("kana after the box not its okurigana") << u"「：許」りか"_qs << QStringList{u"もと?"_qs};
    // An unread box gives an empty string without a mark. QString compares null and empty as
    // equal, so QString() matches it.
    QTest::newRow("unread is not marked") << u"「：東」京"_qs << QStringList{QString()};
    QTest::newRow("a number alone is sure") << u"「：三百」"_qs << QStringList{u"さんびゃく"_qs};
    QTest::newRow("分: minutes or parts") << u"「：十二分」"_qs << QStringList{u"じゅうにふん?"_qs};
    QTest::newRow("a box split by the dictionary, one word of it") << u"「：厳密」"_qs << QStringList{u"げんみつ?"_qs};
    QTest::newRow("one word, not a number and its counter") << u"「：一重」"_qs << QStringList{u"ひとえ?"_qs};
    QTest::newRow("a surname's characters as the common word") << u"「：木綿」"_qs << QStringList{u"もめん?"_qs};
    QTest::newRow("the one word's okurigana left outside") << u"「：手摺」り"_qs << QStringList{u"てす?"_qs};
    QTest::newRow("人 after a verbal noun") << u"「：料理人」"_qs << QStringList{u"りょうりにん?"_qs};
    QTest::newRow("人 after a place") << u"「：外国人」"_qs << QStringList{u"がいこくじん?"_qs};
    QTest::newRow("the stem of KANJIDIC's okurigana") << u"「：跨」がる"_qs << QStringList{u"また?"_qs};
    QTest::newRow("the stem where the dictionary reads on") << u"「：労」る"_qs << QStringList{u"いたわ?"_qs};
    QTest::newRow("two stems fit: the dictionary's kept") << u"「：行」く"_qs << QStringList{u"い?"_qs};
    QTest::newRow("a word the dictionary does not know, by its kanji's on readings")
        << u"「：灌漑」と「：加圧」"_qs << QStringList{u"かんがい?"_qs, u"かあつ?"_qs};
    QTest::newRow("an unknown kanji before kana, by the kun reading they end") << u"「：其」れから"_qs << QStringList{u"そ?"_qs};
    QTest::newRow("an on prefix before a kun word, by its kun reading")
        << u"「：小羊」と「：焼芋」"_qs << QStringList{u"こひつじ?"_qs, u"やきいも?"_qs};
    QTest::newRow("an on prefix kept where it has no kun one") << u"「：無届」け"_qs << QStringList{u"むとど?"_qs};
    QTest::newRow("a compound's voiced second part starting the box, unvoiced") << u"「：細工」"_qs << QStringList{u"さいく?"_qs};
    QTest::newRow("a word of one kanji keeps its voiced start") << u"「：誰」か"_qs << QStringList{u"だれ?"_qs};
    QTest::newRow("a number with its counter inside the box's one word") << u"「：一日中」"_qs << QStringList{u"いちにちじゅう?"_qs};
}

// Skips without KANJIDIC, as several rows depend on its okurigana stems and on and kun readings.
// The whole list is compared, so the number and order of the boxes count too.
void TstReadings::marked()
{
    QFETCH(QString, line);
    QFETCH(QStringList, boxes);
    if (!m_kanji.isAvailable())
        QSKIP("KANJIDIC is not installed (Debian package kanjidic; scripts/setup.sh installs it)");
    QCOMPARE(filledBoxes(line), boxes);
}

// A line of thousands of boxes, read in pieces: every box filled, each reading in its place.
void TstReadings::longLine()
{
    QString line, filled;
    // Each round adds 11 characters and two boxes, which makes 4000 boxes in 22,000 characters
    // without a line end. Both strings grow together, so a reading lost or shifted anywhere in the
    // line shows up in the comparison.
    for (int i = 0; i < 2000; ++i) {
        line += u"「：山」に「：登」る。"_qs;
        filled += u"「やま：山」に「のぼ：登」る。"_qs;
    }
    QCOMPARE(withReadings(line, readingsOfText(*m_morphology, line, aids())), filled);
    // The same line as file bytes, where positions differ from the Unicode ones: Shift_JIS takes
    // two bytes for each of these characters.
    QCOMPARE(sjis::toUnicode(fillReadings(*m_morphology, sjis::encode(line), sjis::Encoding::ShiftJis, aids()).bytes),
             filled);
}

// Kana written decomposed, as macOS writes them (か + U+3099 for が), are one character each
// to the dictionary: the readings still go right after their brackets, the marks kept.
void TstReadings::decomposedKana_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("filled");
    QTest::newRow("a mark before the box") << u"か\u3099くせいが「：山」"_qs << u"か\u3099くせいが「やま：山」"_qs;
    // The shift adds up along the line: one mark comes before the first box and two before the
    // second, so their places are one and two characters further on than in composed text.
    QTest::newRow("marks before and between boxes")
        << u"ハ\u309Aンを「：食」べて、か\u3099っこうへ「：行」く。"_qs
        << u"ハ\u309Aンを「た：食」べて、か\u3099っこうへ「い：行」く。"_qs;
    QTest::newRow("a mark inside the line's other box")
        << u"「か\u3099：画」と「：山」"_qs << u"「か\u3099：画」と「やま：山」"_qs;
}

// Compares the text and then a UTF-8 file, which stores each mark as a character of its own.
// Comparing against the decomposed line also shows that the text was not handed back composed.
void TstReadings::decomposedKana()
{
    QFETCH(QString, line);
    QFETCH(QString, filled);
    QCOMPARE(withReadings(line, readingsOfText(*m_morphology, line)), filled);
    const QByteArray file = (line + u"\n"_qs).toUtf8();
    QCOMPARE(QString::fromUtf8(fillReadings(*m_morphology, file, sjis::Encoding::Utf8).bytes), filled + u'\n');
}

// Rows for making a box from a selection. One kanji gets 「」 and several get （）, and kana selected
// after the kanji stays outside: selecting 登る gives 「のぼ：登」る. Selections without kanji, inside a
// box or across a bracket make none.
void TstReadings::questionBox_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("result");  // empty: no box is made

    QTest::newRow("a word") << u"学校へ行く。"_qs << u"学校"_qs << u"（がっこう：学校）へ行く。"_qs;
    QTest::newRow("three kanji") << u"図書館で読む。"_qs << u"図書館"_qs << u"（としょかん：図書館）で読む。"_qs;
    QTest::newRow("the kanji of a verb") << u"山に登る。"_qs << u"登"_qs << u"山に「のぼ：登」る。"_qs;
    QTest::newRow("okurigana selected too") << u"山に登る。"_qs << u"登る"_qs << u"山に「のぼ：登」る。"_qs;
    QTest::newRow("beside a box") << u"「やま：山」に登る。"_qs << u"登"_qs << u"「やま：山」に「のぼ：登」る。"_qs;
    QTest::newRow("kana only") << u"やまにのぼる。"_qs << u"のぼ"_qs << QString();
    QTest::newRow("inside a box") << u"「やま：山」に登る。"_qs << u"山"_qs << QString();
    QTest::newRow("inside a long box") << u"（がっこう：学校）へ行く。"_qs << u"学校"_qs << QString();
    QTest::newRow("over a bracket") << u"「やま：山」に登る。"_qs << u"山」に登"_qs << QString();
}

void TstReadings::questionBox()
{
    QFETCH(QString, line);
    QFETCH(QString, selected);
    QFETCH(QString, result);
    // The selection is the first place the text occurs, given as a start and an end just past it.
    // In the row "inside a box" that first 山 is the one in the box, which is what the row needs.
    const qsizetype start = line.indexOf(selected);
    const std::optional<QuestionBox> box = makeQuestionBox(*m_morphology, line, start, start + selected.size());
    // A row's empty result stands for no box: the null QString used in that case equals the
    // column's QString().
    QCOMPARE(box ? box->line : QString(), result);
    // boxStart must point at the new box within the new line, not within the old one, so that
    // cutting the box's length from there gives back exactly its text.
    if (box)
        QCOMPARE(box->line.sliced(box->boxStart, box->box.size()), box->box);
}

// Grades run from 1 to 6; 0 stands for a character outside them, whether a kanji taught later, one
// in no grade or no kanji at all.
void TstReadings::grades_data()
{
    QTest::addColumn<QString>("kanji");
    QTest::addColumn<int>("grade");
    // The grade list (学年別漢字配当表) as KANJIDIC gives it.
    QTest::newRow("一") << u"一"_qs << 1;
    QTest::newRow("山") << u"山"_qs << 1;
    QTest::newRow("学") << u"学"_qs << 1;
    QTest::newRow("校") << u"校"_qs << 1;
    QTest::newRow("晴") << u"晴"_qs << 2;
    QTest::newRow("登") << u"登"_qs << 3;
    QTest::newRow("館") << u"館"_qs << 3;
    QTest::newRow("図") << u"図"_qs << 2;
    QTest::newRow("朝") << u"朝"_qs << 2;
    QTest::newRow("食") << u"食"_qs << 2;
    QTest::newRow("械") << u"械"_qs << 4;
    QTest::newRow("貿") << u"貿"_qs << 5;
    QTest::newRow("憲") << u"憲"_qs << 6;
    QTest::newRow("鬱: in no grade") << u"鬱"_qs << 0;
    QTest::newRow("亜: secondary school") << u"亜"_qs << 0;
    QTest::newRow("あ: no kanji") << u"あ"_qs << 0;
    // This kanji takes two UTF-16 units, a surrogate pair, so it checks that the lookup accepts
    // code points above U+FFFF.
    QTest::newRow("𠮟: beyond the BMP") << u"𠮟"_qs << 0;
}

void TstReadings::grades()
{
    QFETCH(QString, kanji);
    QFETCH(int, grade);
    const KanjiGrades grades;
    if (!grades.isAvailable())
        QSKIP("KANJIDIC is not installed (Debian package kanjidic; scripts/setup.sh installs it)");
    // toUcs4() joins a surrogate pair into one code point; taking the string's first QChar would
    // hand over half of 𠮟.
    QCOMPARE(grades.gradeOf(kanji.toUcs4().first()), grade);
}

// The grade is the last one already learned: words with a later kanji get a reading, others none.
// At grade 1, 晴 of grade 2 gets one and 山 of grade 1 does not.
void TstReadings::furigana_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QStringList>("ruby");  // "kanji:reading", in order

    QTest::newRow("okurigana left out") << u"晴れた日に山へ行く。"_qs << 1 << QStringList{u"晴:は"_qs, u"行:い"_qs};
    // 図 is learned by grade 2 but 館 only in grade 3; the one later kanji brings the reading over
    // the whole word, not over 館 alone.
    QTest::newRow("a word of three kanji, one of them later") << u"図書館で読む。"_qs << 2
                                                               << QStringList{u"図書館:としょかん"_qs};
    QTest::newRow("all learned") << u"図書館で読む。"_qs << 3 << QStringList{};
    QTest::newRow("boxes are no question text") << u"「はれ：晴」た「：館」"_qs << 1 << QStringList{};
    // The answers inside boxes get no furigana, but they still count as context when the rest of
    // the line is read.
    QTest::newRow("read in context, box answers in place") << u"「やま：山」に登る"_qs << 2 << QStringList{u"登:のぼ"_qs};
    QTest::newRow("under a side line") << u"＜東京＞へ"_qs << 1 << QStringList{u"東京:とうきょう"_qs};
    QTest::newRow("a kanji the dictionary cannot read") << u"鬱を読む"_qs << 6 << QStringList{};
}

void TstReadings::furigana()
{
    QFETCH(QString, line);
    QFETCH(int, grade);
    QFETCH(QStringList, ruby);
    const KanjiGrades grades;
    if (!grades.isAvailable())
        QSKIP("KANJIDIC is not installed (Debian package kanjidic; scripts/setup.sh installs it)");
    const QByteArray bytes = sjis::encode(line);
    QStringList found;
    // from and to are byte offsets into the Shift_JIS line, with to just past the end, and the
    // reading is Shift_JIS as well. Cutting the Unicode line with them would take the wrong
    // characters, so the pieces are cut first and decoded afterwards.
    for (const Ruby &r : furiganaOfLine(*m_morphology, grades, grade, bytes))
        found << sjis::toUnicode(bytes.sliced(r.from, r.to - r.from)) + u':' + sjis::toUnicode(r.reading);
    QCOMPARE(found, ruby);
}

// Points both dictionaries at paths inside a new, empty temporary directory, so their absence is
// tested on a machine where they are installed.
void TstReadings::withoutDictionaries()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Morphology missing(dir.filePath(u"no-dictionary"_qs));
    QVERIFY(!missing.isAvailable());
    QVERIFY(missing.analyze("学校").isEmpty());
    // A box that line() shows being filled from the dictionary, so unchanged bytes here come from
    // its absence and not from the text.
    const QByteArray file = sjis::encode(u"「：学校」へ行く。\r\n"_qs);
    const FilledFile filled = fillReadings(missing, file, sjis::Encoding::ShiftJis);
    QCOMPARE(filled.bytes, file);
    // The message has to fit on one line and name the package to install.
    QVERIFY(!missingMorphologyMessage().contains(u'\n'));
    QVERIFY(missingMorphologyMessage().contains(u"mecab-ipadic-utf8"_qs));

    const KanjiGrades noGrades(dir.filePath(u"kanjidic"_qs));
    QVERIFY(!noGrades.isAvailable());
    // 山 is grade 1 when KANJIDIC is there. Without it gradeOf returns 0, the same value as for a
    // kanji in no grade, so a caller must ask isAvailable() to tell the two apart.
    QCOMPARE(noGrades.gradeOf(U'山'), 0);
    QVERIFY(missingKanjiGradesMessage().contains(u"kanjidic"_qs));
}

// Runs the class under a QCoreApplication, so no display is needed. The moc file is included below
// because a Q_OBJECT class defined in a source file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TstReadings)
#include "tst_readings.moc"
