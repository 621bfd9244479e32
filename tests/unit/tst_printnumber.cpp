/*
 * Checks which texts StrToInt turns into a 32-bit print number, which it refuses with a Failure,
 * and how printNumberAfter and nextPrintNumber count on from a number. Qt Test runs each check
 * once for every row of the slot of the same name ending in `_data`, so the columns declared there
 * must match the names and types that QFETCH asks for. The class holds no fields, so the rows
 * depend on nothing but their own values.
 */
#include "core/failure.h"
#include "core/printnumber.h"

#include <QTest>

using namespace pelimo;

class TestPrintNumber : public QObject {
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void countsUpWithWrap_data();
    void countsUpWithWrap();
};

void TestPrintNumber::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("value");
    QTest::newRow("digit") << u"1"_qs << 1;
    QTest::newRow("zero") << u"0"_qs << 0;
    QTest::newRow("leading zeros") << u"007"_qs << 7;
    QTest::newRow("leading spaces") << u"   7"_qs << 7;
    QTest::newRow("plus") << u"+12"_qs << 12;
    QTest::newRow("minus") << u"-3"_qs << -3;
    QTest::newRow("spaces then sign") << u"  -3"_qs << -3;
    QTest::newRow("largest") << u"2147483647"_qs << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int: the plain literal would
    // have a wider type, which a qint32 column does not take.
    QTest::newRow("smallest") << u"-2147483648"_qs << qint32(-2147483647 - 1);
    QTest::newRow("dollar hex") << u"$1F"_qs << 31;
    QTest::newRow("x hex") << u"x1f"_qs << 31;
    QTest::newRow("X hex") << u"XFF"_qs << 255;
    QTest::newRow("0x hex") << u"0x10"_qs << 16;
    QTest::newRow("0X hex") << u"0XaB"_qs << 171;
    QTest::newRow("negative hex") << u"-$10"_qs << -16;
    QTest::newRow("spaces sign hex") << u" +0x7FFFFFFF"_qs << 2147483647;
    // The magnitude, 2147483648, is one past the largest positive value, so the range has to be
    // judged together with the sign: the same digits without the minus are refused below.
    QTest::newRow("hex smallest") << u"-$80000000"_qs << qint32(-2147483647 - 1);
    // Twenty-two characters, more than any 32-bit number needs: the value decides, not the length.
    QTest::newRow("long run of zeros") << u"0000000000000000000042"_qs << 42;
}

void TestPrintNumber::accepted()
{
    QFETCH(QString, text);
    QFETCH(qint32, value);
    QCOMPARE(StrToInt(text), value);
}

void TestPrintNumber::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces only") << u"   "_qs;
    QTest::newRow("trailing space") << u"7 "_qs;
    QTest::newRow("letters after digits") << u"7a"_qs;
    QTest::newRow("decimal point") << u"1.0"_qs;
    QTest::newRow("sign only") << u"-"_qs;
    QTest::newRow("space after sign") << u"- 3"_qs;
    QTest::newRow("two signs") << u"+-3"_qs;
    // Only ASCII digits count, though Unicode classes this one and the Arabic-Indic one below as
    // digits too.
    QTest::newRow("full-width digit") << u"１"_qs;
    QTest::newRow("full-width space before") << u"　7"_qs;
    QTest::newRow("tab before") << u"\t7"_qs;
    QTest::newRow("arabic-indic digit") << u"\u0663"_qs;
    QTest::newRow("above range") << u"2147483648"_qs;
    QTest::newRow("below range") << u"-2147483649"_qs;
    QTest::newRow("far above range") << u"99999999999999999999"_qs;
    QTest::newRow("hex above range") << u"$80000000"_qs;
    QTest::newRow("hex prefix only") << u"$"_qs;
    QTest::newRow("0x prefix only") << u"0x"_qs;
    QTest::newRow("hex digit in decimal") << u"1F"_qs;
    QTest::newRow("hex with g") << u"$1G"_qs;
    QTest::newRow("two prefixes") << u"$0x1"_qs;
}

void TestPrintNumber::refused()
{
    QFETCH(QString, text);
    try {
        const qint32 value = StrToInt(text);
        QFAIL(qPrintable(u"accepted as "_qs + QString::number(value)));
    } catch (const Failure &failure) {
        // The message quotes the text unchanged, spaces included, so the empty row expects a bare
        // pair of quotes.
        QCOMPARE(failure.message(), u"'"_qs + text + u"' は整数ではありません"_qs);
    }
}

void TestPrintNumber::countsUpWithWrap_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<qint32>("steps");
    QTest::addColumn<qint32>("after");
    QTest::newRow("one") << 1 << 1 << 2;
    QTest::newRow("minus three") << -3 << 1 << -2;
    QTest::newRow("minus one") << -1 << 1 << 0;
    QTest::newRow("largest wraps") << 2147483647 << 1 << qint32(-2147483647 - 1);
    QTest::newRow("no step") << 7 << 0 << 7;
    // Three steps: 2147483647, then -2147483648, then -2147483647.
    QTest::newRow("sheets across the wrap") << 2147483646 << 3 << qint32(-2147483647);
    QTest::newRow("the whole range on") << qint32(-2147483647 - 1) << 2147483647 << -1;
}

// The next sheet's number and the number of a later sheet in a batch wrap the same way.
void TestPrintNumber::countsUpWithWrap()
{
    QFETCH(qint32, value);
    QFETCH(qint32, steps);
    QFETCH(qint32, after);
    QCOMPARE(printNumberAfter(value, steps), after);
    // nextPrintNumber takes no step count, so only the rows of one step can be held against it.
    if (steps == 1)
        QCOMPARE(nextPrintNumber(value), after);
}

QTEST_APPLESS_MAIN(TestPrintNumber)
#include "tst_printnumber.moc"
