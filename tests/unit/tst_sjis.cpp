// Shift_JIS conversion, how a character it lacks is named, and the error box's full stop.
#include "core/failure.h"
#include "core/sjis.h"

#include <QStringDecoder>
#include <QTest>

using namespace pelimo;

class TstSjis : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void everyCharacterAsTheCodecSays();
    void encodeReportsTheFirstUnencodable_data();
    void encodeReportsTheFirstUnencodable();
    void isValidRefusesBrokenBytes_data();
    void isValidRefusesBrokenBytes();
    void fullStop_data();
    void fullStop();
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

QTEST_GUILESS_MAIN(TstSjis)
#include "tst_sjis.moc"
