// Questions drawn from a pool: different questions each sheet, every choice as likely, and the
// same draws again from the same seed.
#include "core/shuffle.h"

#include <QHash>
#include <QSet>
#include <QTest>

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
    void pickDrawsDifferentQuestions_data();
    void pickDrawsDifferentQuestions();
    void pickIsUniform();
    void pickRepeatsWithTheSeed();
};

void TstShuffle::pickDrawsDifferentQuestions_data()
{
    QTest::addColumn<int>("poolSize");
    QTest::addColumn<int>("count");
    QTest::newRow("one of one") << 1 << 1;
    QTest::newRow("all twenty of twenty") << 20 << 20;
    QTest::newRow("five of twelve") << 12 << 5;
    QTest::newRow("twenty of a large pool") << 100000 << 20;
}

void TstShuffle::pickDrawsDifferentQuestions()
{
    QFETCH(int, poolSize);
    QFETCH(int, count);
    const QList<QByteArray> lines = pool(poolSize);
    RandomGenerator random(7);
    // The list a sheet starts from may be longer or shorter than the pick.
    QList<QByteArray> picked = pool(3);
    for (int sheet = 0; sheet < 50; ++sheet) {
        pickQuestions(picked, lines, count, random);
        QCOMPARE(picked.size(), count);
        const QSet<QByteArray> distinct(picked.begin(), picked.end());
        QCOMPARE(distinct.size(), count);
        for (const QByteArray &line : picked)
            QVERIFY(line.toInt() >= 0 && line.toInt() < poolSize);
    }
}

void TstShuffle::pickIsUniform()
{
    // Two of five: twenty ordered pairs, each expected 1,000 times in 20,000 draws; five
    // standard deviations (about 31) either side.
    const QList<QByteArray> lines = pool(5);
    RandomGenerator random(2024);
    QHash<QByteArray, int> seen;
    QList<QByteArray> picked;
    for (int i = 0; i < 20000; ++i) {
        pickQuestions(picked, lines, 2, random);
        ++seen[picked[0] + ',' + picked[1]];
    }
    QCOMPARE(seen.size(), 20);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() > 845 && it.value() < 1155, qPrintable(it.key() + " came " + QByteArray::number(it.value())));
}

void TstShuffle::pickRepeatsWithTheSeed()
{
    const QList<QByteArray> lines = pool(300);
    RandomGenerator a(99), b(99), c(100);
    QList<QByteArray> fromA, fromB, fromC;
    bool differs = false;
    for (int sheet = 0; sheet < 10; ++sheet) {
        pickQuestions(fromA, lines, 20, a);
        pickQuestions(fromB, lines, 20, b);
        pickQuestions(fromC, lines, 20, c);
        QCOMPARE(fromB, fromA);
        differs = differs || fromC != fromA;
    }
    QVERIFY(differs);
}

QTEST_MAIN(TstShuffle)
#include "tst_shuffle.moc"
