// The order of a sheet's questions: the file's first lines shuffled, each order as likely and
// nothing else touched; questions drawn from a pool, different ones each sheet, every choice
// as likely. The same draws again from the same seed, for both.
#include "core/shuffle.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace pelimo;

namespace {

QList<QByteArray> pool(int size)
{
    QList<QByteArray> lines;
    for (int i = 0; i < size; ++i)
        lines << QByteArray::number(i);
    return lines;
}

} // namespace

class TstShuffle : public QObject {
    Q_OBJECT

private slots:
    void shuffleIsUniform_data();
    void shuffleIsUniform();
    void shuffleTouchesOnlyTheSheetsLines_data();
    void shuffleTouchesOnlyTheSheetsLines();
    void shuffleRepeatsWithTheSeed();
    void pickDrawsDifferentQuestions_data();
    void pickDrawsDifferentQuestions();
    void pickIsUniform();
    void pickRepeatsWithTheSeed();
};

void TstShuffle::shuffleIsUniform_data()
{
    QTest::addColumn<int>("count");  // lines shuffled, of a file of 25
    QTest::addColumn<int>("orders"); // count!
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("three") << 3 << 6;
    QTest::newRow("four") << 4 << 24;
    QTest::newRow("five") << 5 << 120;
}

void TstShuffle::shuffleIsUniform()
{
    QFETCH(int, count);
    QFETCH(int, orders);
    // 1,000 of each order expected; five standard deviations (under 32) either side.
    const int draws = 1000 * orders;
    const QList<QByteArray> file = pool(25);
    RandomGenerator random(4242);
    QHash<QList<QByteArray>, int> seen;
    for (int i = 0; i < draws; ++i) {
        QList<QByteArray> list = file;
        shuffleQuestions(list, file, count, random);
        ++seen[list.mid(0, count)];
    }
    QCOMPARE(seen.size(), orders);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() > 840 && it.value() < 1160,
                 qPrintable(it.key().join(',') + " came " + QByteArray::number(it.value())));
}

void TstShuffle::shuffleTouchesOnlyTheSheetsLines_data()
{
    QTest::addColumn<int>("fileLines");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shuffled"); // the lines that take part
    QTest::newRow("none") << 5 << 0 << 0;
    QTest::newRow("one") << 5 << 1 << 1;
    QTest::newRow("the first three of five") << 5 << 3 << 3;
    QTest::newRow("all twenty") << 20 << 20 << 20;
    QTest::newRow("twenty of a longer list") << 30 << 20 << 20;
    QTest::newRow("a count over twenty") << 30 << 25 << 20;
    QTest::newRow("a count over the lines") << 4 << 9 << 4;
    QTest::newRow("a negative count") << 4 << -1 << 0;
}

void TstShuffle::shuffleTouchesOnlyTheSheetsLines()
{
    QFETCH(int, fileLines);
    QFETCH(int, count);
    QFETCH(int, shuffled);
    const QList<QByteArray> file = pool(fileLines);
    RandomGenerator random(11);
    for (int round = 0; round < 50; ++round) {
        QList<QByteArray> list = file;
        shuffleQuestions(list, file, count, random);
        QCOMPARE(list.size(), file.size());
        // The lines shuffled are the same lines, each once; the rest stay where they were.
        QList<QByteArray> drawn = list.mid(0, shuffled);
        QList<QByteArray> expected = file.mid(0, shuffled);
        std::sort(drawn.begin(), drawn.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(drawn, expected);
        QCOMPARE(list.mid(shuffled), file.mid(shuffled));
    }
}

void TstShuffle::shuffleRepeatsWithTheSeed()
{
    const QList<QByteArray> file = pool(20);
    RandomGenerator a(5), b(5), c(6);
    bool differs = false;
    for (int sheet = 0; sheet < 10; ++sheet) {
        QList<QByteArray> fromA = file, fromB = file, fromC = file;
        shuffleQuestions(fromA, file, 20, a);
        shuffleQuestions(fromB, file, 20, b);
        shuffleQuestions(fromC, file, 20, c);
        QCOMPARE(fromB, fromA);
        differs = differs || fromC != fromA;
    }
    QVERIFY(differs);
}

void TstShuffle::pickDrawsDifferentQuestions_data()
{
    QTest::addColumn<int>("poolSize");
    QTest::addColumn<int>("count");
    QTest::newRow("one of one") << 1 << 1;
    QTest::newRow("all twenty of twenty") << 20 << 20;
    QTest::newRow("five of twelve") << 12 << 5;
    QTest::newRow("twenty of a large pool") << 100000 << 20;
}

// The line numbers a sheet of a pool draws.
QList<int> drawn(qsizetype poolSize, int count, RandomGenerator &random)
{
    QList<int> chosen(count);
    drawQuestionNumbers(poolSize, count, random, chosen.data());
    return chosen;
}

void TstShuffle::pickDrawsDifferentQuestions()
{
    QFETCH(int, poolSize);
    QFETCH(int, count);
    RandomGenerator random(7);
    for (int sheet = 0; sheet < 50; ++sheet) {
        const QList<int> picked = drawn(poolSize, count, random);
        const QSet<int> distinct(picked.begin(), picked.end());
        QCOMPARE(distinct.size(), count);
        for (int line : picked)
            QVERIFY(line >= 0 && line < poolSize);
    }
}

void TstShuffle::pickIsUniform()
{
    // Two of five: twenty ordered pairs, each expected 1,000 times in 20,000 draws; five
    // standard deviations (about 31) either side.
    RandomGenerator random(2024);
    QHash<QList<int>, int> seen;
    for (int i = 0; i < 20000; ++i)
        ++seen[drawn(5, 2, random)];
    QCOMPARE(seen.size(), 20);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() > 845 && it.value() < 1155,
                 qPrintable(QStringLiteral("%1,%2 came %3").arg(it.key()[0]).arg(it.key()[1]).arg(it.value())));
}

void TstShuffle::pickRepeatsWithTheSeed()
{
    RandomGenerator a(99), b(99), c(100);
    bool differs = false;
    for (int sheet = 0; sheet < 10; ++sheet) {
        const QList<int> fromA = drawn(300, 20, a);
        QCOMPARE(drawn(300, 20, b), fromA);
        differs = differs || drawn(300, 20, c) != fromA;
    }
    QVERIFY(differs);
}

QTEST_MAIN(TstShuffle)
#include "tst_shuffle.moc"
