// The markup check as the main window shows it: the strip above the preview names the first
// problem of the file just opened, and its tip lists them all.
#include "core/sjis.h"
#include "ui/fmain.h"

#include "tests/support/tst_fmain_common.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace pelimo;
using namespace pelimo::testing;

class TestFmainCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stripNamesTheFirstProblem_data();
    void stripNamesTheFirstProblem();
    void problemsOfTheFileBeforeAreGone();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Program> m_program;
    TForm1 *m_form = nullptr;
};

void TestFmainCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestFmainCheck::init()
{
    startProgram(m_program);
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
}

void TestFmainCheck::cleanup()
{
    m_form = nullptr;
    m_program.reset();
}

void TestFmainCheck::stripNamesTheFirstProblem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("strip");
    QTest::addColumn<QStringList>("tip");

    QTest::newRow("sound file: the name alone")
        << u"q.txt"_qs << u"「やま：山」に登る\r\n川"_qs << u"q.txt"_qs << QStringList{};
    QTest::newRow("a box left open")
        << u"q.txt"_qs << u"川\r\n\r\nふじ「さん\r\nうみ」"_qs << u"q.txt　3行目: 「 が閉じていません"_qs
        << QStringList{u"3行目: 「 が閉じていません"_qs, u"4行目: 」 の前に 「 がありません"_qs};
    // The counts already say that questions are left off; the tip says which.
    QString beyond;
    for (int i = 1; i <= 21; ++i)
        beyond += u"山\r\n"_qs;
    QTest::newRow("questions on no sheet: the counts say it")
        << u"q.txt"_qs << beyond << u"q.txt　20問 / 21問"_qs
        << QStringList{u"21行目: 21問目から先の 1 問はどのシートにも載りません"_qs};
    // The counts and the problem stay whole; the long name gives way.
    const QString longName = u"とても長い名前の問題ファイル、今学期の漢字テスト第十二回.txt"_qs;
    QString many = u"山\r\n＜川\r\n"_qs;
    for (int i = 3; i <= 23; ++i)
        many += u"山\r\n"_qs;
    QTest::newRow("long name, more questions than a sheet")
        << longName << many << u"…　20問 / 23問　2行目: ＜ が閉じていません"_qs
        << QStringList{u"2行目: ＜ が閉じていません"_qs, u"21行目: 21問目から先の 3 問はどのシートにも載りません"_qs};
}

void TestFmainCheck::stripNamesTheFirstProblem()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, strip);
    QFETCH(QStringList, tip);

    const QString path = m_dir.filePath(name);
    openQuestionFile(*m_form, path, sjis::encode(text));
    if (QTest::currentTestFailed())
        return;
    const QString shown = m_form->Bevel2->text();
    if (strip.startsWith(u'…'))
        QVERIFY2(shown.endsWith(strip.mid(1)) && shown.contains(u'…') && shown.startsWith(u"とても"_qs), qPrintable(shown));
    else
        QCOMPARE(shown, strip);
    // The strip's text fits the strip.
    QVERIFY(m_form->Bevel2->fontMetrics().horizontalAdvance(shown) <= m_form->Bevel2->contentsRect().width());
    QCOMPARE(m_form->Bevel2->toolTip(), (QStringList{path} + tip).join(u'\n'));
}

void TestFmainCheck::problemsOfTheFileBeforeAreGone()
{
    openQuestionFile(*m_form, m_dir.filePath(u"bad.txt"_qs), sjis::encode(u"「あ"_qs));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_form->Bevel2->text().contains(u"1行目"_qs));
    openQuestionFile(*m_form, m_dir.filePath(u"good.txt"_qs), sjis::encode(u"「あ」"_qs));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_form->Bevel2->text(), u"good.txt"_qs);
    QCOMPARE(m_form->Bevel2->toolTip(), m_dir.filePath(u"good.txt"_qs));
}

QTEST_MAIN(TestFmainCheck)
#include "tst_fmain_check.moc"
