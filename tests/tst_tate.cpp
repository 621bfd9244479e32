/*
 * Runs a single placeholder test that passes without checking anything.
 */
#include <QTest>
class TstTate : public QObject { Q_OBJECT private slots: void placeholder() { QVERIFY(true); } };
QTEST_GUILESS_MAIN(TstTate)
#include "tst_tate.moc"
