// Shift_JIS conversion, how a character it lacks is named, and the error box's full stop.
#include "core/failure.h"
#include "core/sjis.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace pelimo;

class TstSjis : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void everyCharacterAsTheCodecSays();
    void hiraganaEncodedAsTheCodecSays();
    void runsDecodedAsTheCodecSays();
    void encodeReportsTheFirstUnencodable_data();
    void encodeReportsTheFirstUnencodable();
    void encodesJisFormsAsTheirCodePage932Twins_data();
    void encodesJisFormsAsTheirCodePage932Twins();
    void isValidRefusesBrokenBytes_data();
    void isValidRefusesBrokenBytes();
    void fullStop_data();
    void fullStop();
    void detectsTheEncoding_data();
    void detectsTheEncoding();
    void findsTheLineThatIsNotUtf8_data();
    void findsTheLineThatIsNotUtf8();
    void sameTextInBothEncodings_data();
    void sameTextInBothEncodings();
    void everyCharacterAloneInUtf8IsUtf8();
    void shiftJisPairsValidAsUtf8StayShiftJis();
    void lettersAfterKanaInUtf8_data();
    void lettersAfterKanaInUtf8();
    void randomLinesInBothEncodings();
};

void TstSjis::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("circled one and twenty") << QByteArray("\x87\x40\x87\x53") << u"①⑳"_qs;
    QTest::newRow("kana and kanji") << QByteArray("\x82\xA9\x82\xF1\x8E\x9A") << u"かん字"_qs;
    QTest::newRow("half-width katakana") << QByteArray("\xB1\xB2") << u"ｱｲ"_qs;
    QTest::newRow("ideographic space") << QByteArray("\x81\x40") << u"\u3000"_qs;
}

void TstSjis::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(sjis::toUnicode(bytes), text);
    QVERIFY(sjis::isValid(bytes));
    const sjis::Encoded back = sjis::fromUnicode(text);
    QCOMPARE(back.bytes, bytes);
    QCOMPARE(back.firstUnencodable, qsizetype(-1));
}

void TstSjis::everyCharacterAsTheCodecSays()
{
    // One character is converted through a table of its own: it must agree with the codec
    // for every one-byte and two-byte code.
    QStringDecoder codec("Shift_JIS", QStringDecoder::Flag::Stateless);
    QVERIFY(codec.isValid());
    int checked = 0;
    for (int code = 0; code < 0x10000; ++code) {
        if (code >= 0x100 && code < 0x8100)
            continue;
        const char pair[2] = {char(code >> 8), char(code & 0xFF)};
        const QByteArray bytes = code < 0x100 ? QByteArray(1, char(code)) : QByteArray(pair, 2);
        const QString expected = codec.decode(bytes);
        if (sjis::toUnicode(bytes) != expected)
            QFAIL(qPrintable(QStringLiteral("code %1").arg(code, 4, 16, QLatin1Char('0'))));
        ++checked;
    }
    QCOMPARE(checked, 0x100 + 0x10000 - 0x8100);
}

// Hiragana are encoded without the codec: each one, and a word of them, as the codec does.
void TstSjis::hiraganaEncodedAsTheCodecSays()
{
    QString all;
    for (char16_t c = 0x3041; c <= 0x3093; ++c) {
        const QString one(QChar{c});
        QStringEncoder codec("Shift_JIS", QStringEncoder::Flag::Stateless);
        const QByteArray expected = codec.encode(one);
        QCOMPARE(sjis::fromUnicode(one).bytes, expected);
        all += one;
    }
    QStringEncoder codec("Shift_JIS", QStringEncoder::Flag::Stateless);
    QCOMPARE(sjis::encode(all), QByteArray(codec.encode(all)));
    QCOMPARE(sjis::fromUnicode(u"がっこう"_qs).firstUnencodable, qsizetype(-1));
}

// Text of many characters is decoded through the table too, a character at a time: random
// runs of codes, broken ones among them (a lead byte alone, at the end, or before a byte that
// ends no pair), come out as the codec decodes them.
void TstSjis::runsDecodedAsTheCodecSays()
{
    QRandomGenerator random(26);
    for (int run = 0; run < 20000; ++run) {
        QByteArray bytes;
        const int length = 1 + random.bounded(8);
        for (int i = 0; i < length; ++i) {
            const quint32 kind = random.bounded(4);
            if (kind == 0)
                bytes += char(random.bounded(0x20, 0x7F));
            else if (kind == 1)
                bytes += char(random.bounded(0x100));
            else
                bytes += char(random.bounded(0x81, 0xA0)) + QByteArray(1, char(random.bounded(0x40, 0xFD)));
        }
        QStringDecoder codec("Shift_JIS", QStringDecoder::Flag::Stateless);
        const QString expected = codec.decode(bytes);
        if (sjis::toUnicode(bytes) != expected)
            QFAIL(qPrintable(QStringLiteral("bytes %1").arg(QString::fromLatin1(bytes.toHex(' ')))));
    }
}

// The first character that code page 932 lacks, and how a message names it.
void TstSjis::encodeReportsTheFirstUnencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<QString>("named");
    QTest::newRow("all encodable, with a real ?") << u"あ?"_qs << QByteArray("\x82\xA0?") << qsizetype(-1) << QString();
    QTest::newRow("one outside") << u"あ鷗い"_qs << QByteArray("\x82\xA0?\x82\xA2") << qsizetype(1) << u"「鷗」(U+9DD7)"_qs;
    QTest::newRow("surrogate pair, then more") << u"a😀b😀"_qs << QByteArray("a?b?") << qsizetype(1) << u"「😀」(U+1F600)"_qs;
    QTest::newRow("code below 0x1000") << u"café"_qs << QByteArray("caf?") << qsizetype(3) << u"「é」(U+00E9)"_qs;
    QTest::newRow("emoji after JIS forms") << u"〜−😀"_qs << QByteArray("\x81\x60\x81\x7C?") << qsizetype(2) << u"「😀」(U+1F600)"_qs;
    QTest::newRow("emoji first") << u"😀〜"_qs << QByteArray("?\x81\x60") << qsizetype(0) << u"「😀」(U+1F600)"_qs;
    // Kana decomposed as macOS writes them are composed; the index stays one into the text.
    QTest::newRow("decomposed が") << u"か\u3099"_qs << QByteArray("\x82\xAA") << qsizetype(-1) << QString();
    QTest::newRow("decomposed パ and ポ") << u"ハ\u309Aホ\u309A"_qs << QByteArray("\x83\x70\x83\x7C") << qsizetype(-1)
                                          << QString();
    QTest::newRow("emoji after a decomposed kana") << u"か\u3099😀"_qs << QByteArray("\x82\xAA?") << qsizetype(2)
                                                   << u"「😀」(U+1F600)"_qs;
    QTest::newRow("decomposed Cyrillic ё") << u"\u0435\u0308"_qs << QByteArray("\x84\x76") << qsizetype(-1) << QString();
    QTest::newRow("a lone mark") << u"\u3099山"_qs << QByteArray("?\x8E\x52") << qsizetype(0) << u"「\u3099」(U+3099)"_qs;
    QTest::newRow("a mark with no composition") << u"が\u309A"_qs << QByteArray("\x82\xAA?") << qsizetype(1)
                                               << u"「\u309A」(U+309A)"_qs;
    QTest::newRow("composed into what 932 lacks") << u"ke\u0301"_qs << QByteArray("ke?") << qsizetype(2)
                                                   << u"「\u0301」(U+0301)"_qs;
    // Only marked characters are composed: a compatibility kanji keeps its own code.
    QTest::newRow("compatibility kanji by a mark") << u"\uF929か\u3099"_qs << sjis::encode(u"\uF929") + "\x82\xAA"
                                                   << qsizetype(-1) << QString();
}

// Input methods type the JIS form (〜 U+301C); the codec holds only the code page 932 twin
// (～ U+FF5E). Both encode to the one code, which decodes to the twin as it always has.
void TstSjis::encodesJisFormsAsTheirCodePage932Twins_data()
{
    QTest::addColumn<QString>("jis");
    QTest::addColumn<QString>("twin");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("wave dash") << u"\u301C"_qs << u"\uFF5E"_qs << QByteArray("\x81\x60");
    QTest::newRow("double vertical line") << u"\u2016"_qs << u"\u2225"_qs << QByteArray("\x81\x61");
    QTest::newRow("minus sign") << u"\u2212"_qs << u"\uFF0D"_qs << QByteArray("\x81\x7C");
    QTest::newRow("cent sign") << u"\u00A2"_qs << u"\uFFE0"_qs << QByteArray("\x81\x91");
    QTest::newRow("pound sign") << u"\u00A3"_qs << u"\uFFE1"_qs << QByteArray("\x81\x92");
    QTest::newRow("not sign") << u"\u00AC"_qs << u"\uFFE2"_qs << QByteArray("\x81\xCA");
    QTest::newRow("em dash") << u"\u2014"_qs << u"\u2015"_qs << QByteArray("\x81\x5C");
    // What other keyboards type: the ¥ key of a Japanese Mac, the overline, the en dash (as
    // code page 932's shorter dash).
    QTest::newRow("yen sign") << u"\u00A5"_qs << u"\uFFE5"_qs << QByteArray("\x81\x8F");
    QTest::newRow("overline") << u"\u203E"_qs << u"\uFFE3"_qs << QByteArray("\x81\x50");
    QTest::newRow("en dash") << u"\u2013"_qs << u"\u2010"_qs << QByteArray("\x81\x5D");
}

void TstSjis::encodesJisFormsAsTheirCodePage932Twins()
{
    QFETCH(QString, jis);
    QFETCH(QString, twin);
    QFETCH(QByteArray, bytes);
    QCOMPARE(sjis::toUnicode(bytes), twin);
    QCOMPARE(sjis::fromUnicode(twin).bytes, bytes);
    // Alone, inside a line, and in a line with a '?' (encoded one character at a time).
    const struct { QString text; QByteArray bytes; } cases[] = {
        {jis, bytes},
        {u"1"_qs + jis + u"あ"_qs, "1" + bytes + "\x82\xA0"},
        {u"?"_qs + jis + jis, "?" + bytes + bytes},
    };
    for (const auto &c : cases) {
        const sjis::Encoded e = sjis::fromUnicode(c.text);
        QCOMPARE(e.bytes, c.bytes);
        QCOMPARE(e.firstUnencodable, qsizetype(-1));
    }
}

void TstSjis::encodeReportsTheFirstUnencodable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, first);
    QFETCH(QString, named);
    const sjis::Encoded e = sjis::fromUnicode(text);
    QCOMPARE(e.bytes, bytes);
    QCOMPARE(e.firstUnencodable, first);
    if (first >= 0)
        QCOMPARE(sjis::describeCharacter(text, first), named);
}

// True for valid text only: a lone lead byte or an unassigned code is not.
void TstSjis::isValidRefusesBrokenBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("kana") << QByteArray("\x82\xA9") << true;
    QTest::newRow("lone lead byte at the end") << QByteArray("a\x82") << false;
    QTest::newRow("trail byte out of range") << QByteArray("\x82\x20") << false;
}

void TstSjis::isValidRefusesBrokenBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(sjis::isValid(bytes), valid);
}

void TstSjis::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Japanese") << u"現在印刷中です"_qs << u"現在印刷中です."_qs;
    QTest::newRow("closing parenthesis") << u"failed (disk full)"_qs << u"failed (disk full)"_qs;
    QTest::newRow("already a stop") << u"done."_qs << u"done."_qs;
    QTest::newRow("digit") << u"No.7"_qs << u"No.7."_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TstSjis::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

namespace {

QByteArray sj(QStringView text)
{
    const sjis::Encoded e = sjis::fromUnicode(text);
    Q_ASSERT(e.firstUnencodable < 0);
    return e.bytes;
}

// Every two-byte code that the codec maps to one character.
QList<QByteArray> everyDoubleByteCharacter()
{
    QList<QByteArray> chars;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!sjis::isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const QByteArray bytes(pair, 2);
            if (sjis::isValid(bytes) && sjis::toUnicode(bytes).size() == 1)
                chars.append(bytes);
        }
    }
    return chars;
}

using Encoding = sjis::Encoding;

} // namespace

void TstSjis::detectsTheEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("empty") << QByteArray() << Encoding::ShiftJis;
    QTest::newRow("ASCII only") << QByteArray("Q1 (abc)\r\n<x>\r\n") << Encoding::ShiftJis;
    QTest::newRow("byte order mark alone") << QByteArray("\xEF\xBB\xBF") << Encoding::Utf8;
    QTest::newRow("byte order mark, ASCII") << QByteArray("\xEF\xBB\xBF" "abc") << Encoding::Utf8;
    QTest::newRow("byte order mark, then not UTF-8") << QByteArray("\xEF\xBB\xBF\x82\xA0") << Encoding::Utf8;
    QTest::newRow("one kanji in UTF-8") << u"山"_qs.toUtf8() << Encoding::Utf8;
    QTest::newRow("UTF-8 with an emoji") << u"「やま」😀"_qs.toUtf8() << Encoding::Utf8;
    QTest::newRow("UTF-8 of a character Shift_JIS lacks") << u"鷗外"_qs.toUtf8() << Encoding::Utf8;
    QTest::newRow("one kana in Shift_JIS") << sj(u"あ") << Encoding::ShiftJis;
    QTest::newRow("invalid in both") << QByteArray("\xFF\xFF") << Encoding::ShiftJis;
    // UTF-16 is told by its byte order mark alone, whatever follows.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE\x71\x5C", 4) << Encoding::Utf16Le;
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\x5C\x71", 4) << Encoding::Utf16Be;
    QTest::newRow("UTF-16 LE, ASCII") << QByteArray("\xFF\xFE" "a\0", 4) << Encoding::Utf16Le;
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFE\xFF") << Encoding::Utf16Be;
    // Surrogates and overlong forms are not UTF-8.
    QTest::newRow("UTF-8 surrogate") << QByteArray("\xED\xA0\x80") << Encoding::ShiftJis;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << Encoding::ShiftJis;
    // Valid in both: a rare kanji and ideographic space read as UTF-8 "ぁ@"; half-width
    // ﾃ and 、 as "ÁA"; two level 2 kanji as "す" and a letter.
    QTest::newRow("level 2 kanji, ideographic space") << QByteArray("\xE3\x81\x81\x40") << Encoding::ShiftJis;
    QTest::newRow("half-width kana, comma") << QByteArray("\xC3\x81\x41") << Encoding::ShiftJis;
    QTest::newRow("two level 2 kanji") << QByteArray("\xE3\x81\x99\x41") << Encoding::ShiftJis;
    QTest::newRow("half-width run valid as UTF-8") << sj(u"ﾃｱ") << Encoding::ShiftJis;
}

void TstSjis::detectsTheEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QCOMPARE(sjis::detectEncoding(bytes), encoding);
}

// A UTF-8 file with a line pasted in from a Shift_JIS one: the line is named. A Shift_JIS file
// with a line that happens to be UTF-8 stays Shift_JIS.
void TstSjis::findsTheLineThatIsNotUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("line");
    const QByteArray u1 = u"「やま」に「のぼ」る。"_qs.toUtf8(), u2 = u"（がっこう）へ行く"_qs.toUtf8();
    const QByteArray s1 = sj(u"「かわ」で「およ」ぐ。"), s2 = sj(u"漢字の書き取り");
    QTest::newRow("UTF-8, a Shift_JIS line") << u1 + "\r\n" + u2 + "\r\n" + s1 + "\r\n" + u1 << qsizetype(3);
    QTest::newRow("one line of each") << s1 + "\n" + u1 << qsizetype(1);
    QTest::newRow("with a byte order mark, CR") << sjis::kUtf8Bom.toByteArray() + u1 + "\r\r" + s2 << qsizetype(3);
    QTest::newRow("ASCII lines not counted") << "abc\n(x)\n" + u1 + "\n" + s1 + "\nd\ne" << qsizetype(4);
    QTest::newRow("Shift_JIS") << s1 + "\r\n" + s2 << qsizetype(0);
    QTest::newRow("Shift_JIS, one line UTF-8") << s1 + "\r\n" + s2 + "\r\n" + u1 + "\r\n" + s1 << qsizetype(0);
    QTest::newRow("UTF-8") << u1 + "\r\n" + u2 << qsizetype(0);
    QTest::newRow("ASCII") << QByteArray("a\r\nb") << qsizetype(0);
    QTest::newRow("empty") << QByteArray() << qsizetype(0);
}

void TstSjis::findsTheLineThatIsNotUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, line);
    QCOMPARE(sjis::firstLineNotUtf8(bytes), line);
}

// Files of the kind teachers write, made from one text in each encoding.
void TstSjis::sameTextInBothEncodings_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("kana and kanji") << u"「やま」に「のぼ」る。\r\n＜ゆっくり＞と「みち」を「ある」く。\r\n"_qs;
    QTest::newRow("long boxes") << u"（ちょうしょく）をたべる。\r\n（がっこう）へ行く。"_qs;
    QTest::newRow("circled numbers") << u"①「あめ」がふる。\n②「かぜ」がふく。\n⑳おわり"_qs;
    QTest::newRow("half-width kana") << u"ﾌｧｲﾙを開く\r\nﾗﾝﾀﾞﾑ指定\r\nﾌﾟﾚﾋﾞｭｰ"_qs;
    QTest::newRow("half-width brackets") << u"｢やま｣に(のぼ)る<ゆっくり>"_qs;
    QTest::newRow("kanji only") << u"漢字\r\n山川\r\n鬱蒼"_qs;
    QTest::newRow("one short line") << u"川"_qs;
    QTest::newRow("katakana") << u"コーヒーを「の」む。"_qs;
    QTest::newRow("full-width letters and digits") << u"ＡＢＣ１２３を「か」く"_qs;
    QTest::newRow("ASCII and one kanji") << u"Test 1: 山"_qs;
    QTest::newRow("level 2 kanji") << u"鬱蒼とした森の「なか」。\r\n薔薇が咲く。"_qs;
}

void TstSjis::sameTextInBothEncodings()
{
    QFETCH(QString, text);
    QCOMPARE(sjis::detectEncoding(sj(text)), Encoding::ShiftJis);
    QCOMPARE(sjis::detectEncoding(text.toUtf8()), Encoding::Utf8);
    QCOMPARE(sjis::detectEncoding(u"\uFEFF"_qs.toUtf8() + text.toUtf8()), Encoding::Utf8);
}

// A file of one character, with a line end or without, is told apart for every character
// of three UTF-8 bytes that Shift_JIS holds: kana, kanji, symbols, ①. (Alone, a Greek or
// Cyrillic letter, two bytes in UTF-8, is also two half-width kana, and a user-defined
// character is as odd in one encoding as in the other: those stay Shift_JIS.)
void TstSjis::everyCharacterAloneInUtf8IsUtf8()
{
    QStringList wrong;
    const QList<QByteArray> chars = everyDoubleByteCharacter();
    QVERIFY2(chars.size() > 7000, qPrintable(QString::number(chars.size())));
    int tried = 0;
    for (const QByteArray &code : chars) {
        const QString text = sjis::toUnicode(code);
        if (sjis::detectEncoding(code) != Encoding::ShiftJis)
            wrong << u"Shift_JIS "_qs + text;
        const QByteArray utf8 = text.toUtf8();
        if (utf8.size() != 3 || text[0].category() == QChar::Other_PrivateUse)
            continue;
        ++tried;
        if (sjis::detectEncoding(utf8) != Encoding::Utf8 || sjis::detectEncoding(utf8 + "\r\n") != Encoding::Utf8)
            wrong << text;
    }
    QVERIFY2(tried > 6000, qPrintable(QString::number(tried)));
    QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + u": "_qs + wrong.mid(0, 1000).join(u' ')));
}

// Two Shift_JIS characters that happen to be valid UTF-8 as well: every such pair stays
// Shift_JIS, alone and between line ends.
void TstSjis::shiftJisPairsValidAsUtf8StayShiftJis()
{
    const QList<QByteArray> chars = everyDoubleByteCharacter();
    const auto validUtf8 = [](const QByteArray &bytes) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        utf8.decode(bytes);
        return !utf8.hasError();
    };
    QList<QByteArray> firsts, seconds;
    for (const QByteArray &c : chars) {
        // The only shapes that can be: a lead of E0..EF with a trail of 80..BF, then a
        // character whose lead is 80..BF and whose trail is ASCII.
        const auto lead = static_cast<unsigned char>(c[0]), trail = static_cast<unsigned char>(c[1]);
        if (lead >= 0xE0 && lead <= 0xEF && trail >= 0x80 && trail <= 0xBF)
            firsts.append(c);
        if (lead <= 0xBF && trail < 0x80)
            seconds.append(c);
    }
    QVERIFY(!firsts.isEmpty() && !seconds.isEmpty());
    int pairs = 0;
    QStringList wrong;
    for (const QByteArray &a : firsts) {
        for (const QByteArray &b : seconds) {
            const QByteArray pair = a + b;
            if (!validUtf8(pair))
                continue;
            ++pairs;
            if (sjis::detectEncoding(pair) != Encoding::ShiftJis || sjis::detectEncoding("\r\n" + pair + "\r\n") != Encoding::ShiftJis)
                wrong << sjis::toUnicode(pair);
        }
    }
    QVERIFY2(pairs > 1000, qPrintable(QString::number(pairs)));
    QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + u": "_qs + wrong.mid(0, 40).join(u' ')));
}

// Short UTF-8 files with a Latin word right after a kana, kanji or bracket read as UTF-8, said
// to be a close choice where the Shift_JIS they also are is no odder than half its characters.
void TstSjis::lettersAfterKanaInUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("close");
    QTest::newRow("じABC") << u"じABC"_qs << true;
    QTest::newRow("闇ABC") << u"闇ABC"_qs << true;
    QTest::newRow("滞AB: two level 2 kanji as Shift_JIS") << u"滞AB"_qs << false;
    QTest::newRow("じABC, a line end") << u"じABC\r\n"_qs << true;
    QTest::newRow("「AB」 and more") << u"「AB」とじAB\n"_qs << true;
    QTest::newRow("a sentence") << u"テストはAから"_qs << false;
}

void TstSjis::lettersAfterKanaInUtf8()
{
    QFETCH(QString, text);
    QFETCH(bool, close);
    const sjis::Detection found = sjis::detect(text.toUtf8());
    QCOMPARE(int(found.encoding), int(Encoding::Utf8));
    QCOMPARE(found.close, close);
    QCOMPARE(int(sjis::detectEncoding(sj(text))), int(Encoding::ShiftJis));
}

// Lines of random characters as question files hold them: mostly hiragana, then kanji (of
// level 1 mostly), katakana, brackets, ①, ASCII and runs of half-width katakana, 1 to 30 of
// them. Shift_JIS is also tried with kanji of both levels alike.
void TstSjis::randomLinesInBothEncodings()
{
    QStringList hiragana, katakana, kanji1, kanji2, symbols;
    for (const QByteArray &code : everyDoubleByteCharacter()) {
        const QString c = sjis::toUnicode(code);
        const int n = static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]);
        if (n >= 0x829F && n <= 0x82F1)
            hiragana << c;
        else if (n >= 0x8340 && n <= 0x8396)
            katakana << c;
        else if (n >= 0x889F && n <= 0x9872)
            kanji1 << c;
        else if (n >= 0x989F && n <= 0xEAA4)
            kanji2 << c;
        else if (n < 0x879D && c.toUtf8().size() == 3)
            symbols << c;
    }
    const QStringList others = {u"a"_qs, u"1"_qs, u" "_qs, u"("_qs, u"<"_qs, u"ﾌｧｲﾙ"_qs, u"ﾃｽﾄ"_qs, u"ｱ"_qs};
    QRandomGenerator random(11);
    auto pick = [&](const QStringList &list) { return list[random.bounded(list.size())]; };
    QStringList wrong;
    for (int round = 0; round < 20000; ++round) {
        QString text, uniform;
        const int length = 1 + random.bounded(30);
        for (int i = 0; i < length; ++i) {
            const int r = random.bounded(100);
            const QString c = r < 45 ? pick(hiragana) : r < 60 ? pick(katakana) : r < 80 ? pick(kanji1)
                            : r < 85 ? pick(kanji2) : r < 92 ? pick(symbols) : pick(others);
            text += c;
            uniform += r >= 60 && r < 85 ? pick(random.bounded(2) ? kanji1 : kanji2) : c;
        }
        if (sjis::detectEncoding(sj(text)) != Encoding::ShiftJis)
            wrong << u"Shift_JIS "_qs + text;
        if (sjis::detectEncoding(sj(uniform)) != Encoding::ShiftJis)
            wrong << u"Shift_JIS "_qs + uniform;
        // UTF-8 is asked of a text with more than ASCII and half-width kana, unless its bytes
        // are also two Shift_JIS characters ("ぁa" is two kanji): that tie goes to Shift_JIS.
        const QByteArray utf8 = text.toUtf8();
        const bool twoShiftJis = sjis::isValid(utf8) && sjis::toUnicode(utf8).size() <= 2;
        if (text.contains(QRegularExpression(u"[^\\x00-\\x7F\\x{FF61}-\\x{FF9F}]"_qs)) && !twoShiftJis
            && sjis::detectEncoding(utf8) != Encoding::Utf8)
            wrong << u"UTF-8 "_qs + text;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + u": "_qs + wrong.mid(0, 20).join(u" | ")));
}

QTEST_GUILESS_MAIN(TstSjis)
#include "tst_sjis.moc"
