// The preview's menu from the keyboard and the sheet in a window of its own.
#include "core/sjis.h"
#include "ui/fmain.h"
#include "ui/sheetwindow.h"

#include "tests/support/tst_fmain_common.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace pelimo;
using namespace pelimo::testing;

namespace {

QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts << (action->isSeparator() ? u"-"_qs : action->text());
    return texts;
}

// The part of an image that is not the colour of its top left corner (the window's).
QRect drawnRect(const QImage &image)
{
    const QRgb background = image.pixel(0, 0);
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

} // namespace

class TestPreviewWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuHoldsThePrints();
    void menuOpensFromTheKeyboard_data();
    void menuOpensFromTheKeyboard();
    void menuKeyInNumberFieldOpensTheFieldsMenu();

    void sheetWindowByTheKeyboard_data();
    void sheetWindowByTheKeyboard();
    void doubleClickBeforePreviewOpensNothing();
    void sheetWindowDrawsThePreviewAtItsSize();
    void sheetWindowFollowsThePreview();
    void previewShowsTheFileOpenedNow_data();
    void previewShowsTheFileOpenedNow();

private:
    void loadAndPreview();

    QTemporaryDir m_dir;
    std::unique_ptr<Program> m_program;
    TForm1 *m_form = nullptr;
};

void TestPreviewWindows::init()
{
    QVERIFY(m_dir.isValid());
    startProgram(m_program);
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
}

void TestPreviewWindows::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    m_form = nullptr;
    m_program.reset();
}

void TestPreviewWindows::loadAndPreview()
{
    QList<QByteArray> lines;
    for (const QString &line : {u"「やま：山」に登る"_qs, u"（がっこう：学校）へ行く"_qs, u"「かわ：川」で遊ぶ"_qs})
        lines << sjis::encode(line);
    openQuestionFile(*m_form, m_dir.filePath(u"q.txt"_qs), lines.join("\r\n"));
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    QVERIFY(m_form->btnPrint->isEnabled());
}

// The menu offers the sheet's own window, the key, the reading test and its key, the practice
// sheet and the class set, each with an access key of its own, none of them before there is a sheet.
void TestPreviewWindows::menuHoldsThePrints()
{
    const QStringList texts{u"大きく表示(&V)"_qs, u"-"_qs, u"解答を印刷(&K)"_qs, u"よみがなテストを印刷(&Y)"_qs,
                            u"よみがなテストの解答を印刷(&T)"_qs, u"練習プリントを印刷(&W)"_qs, u"-"_qs,
                            u"まとめて印刷(&M)…"_qs};
    QCOMPARE(actionTexts(m_form->PaintBox1->actions()), texts);
    QSet<QChar> keys;
    for (const QAction *action : m_form->PaintBox1->actions()) {
        if (action->isSeparator())
            continue;
        const qsizetype amp = action->text().indexOf(u'&');
        QVERIFY2(amp >= 0 && !keys.contains(action->text().at(amp + 1)), qPrintable(action->text()));
        keys << action->text().at(amp + 1);
    }
    QCOMPARE(m_form->PaintBox1->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction *> items{m_form->actShowLarge, m_form->actPrintKey, m_form->actPrintReading,
                                 m_form->actPrintReadingKey, m_form->actPrintPractice,
                                 m_form->actPrintClassSet};
    for (QAction *action : items)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    for (QAction *action : items)
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
}

void TestPreviewWindows::sheetWindowByTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

// The menu's V opens the sheet's window, which Esc or Ctrl+W closes again.
void TestPreviewWindows::sheetWindowByTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->BtnPreview->setFocus();
    QTest::keyClick(m_form->BtnPreview, Qt::Key_Menu);
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_V);
    QTRY_VERIFY(m_form->SheetView && m_form->SheetView->isVisible());
    SheetWindow *window = m_form->SheetView.get();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!window->isVisible());
    // The main window goes on.
    QVERIFY(m_form->isVisible());
}

void TestPreviewWindows::menuOpensFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("previewed");
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Menu, nothing previewed") << int(Qt::Key_Menu) << int(Qt::NoModifier) << false;
}

// From any control but the number field, the key opens the preview's menu over the preview;
// what it offers before a preview is there and disabled, as with the mouse.
void TestPreviewWindows::menuOpensFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, previewed);
    if (previewed) {
        loadAndPreview();
        if (QTest::currentTestFailed())
            return;
    }
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->BtnPreview->isEnabled() ? m_form->BtnPreview->setFocus() : m_form->Button1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"PreviewMenu"_qs);
    QCOMPARE(menu->actions(), m_form->PaintBox1->actions());
    QCOMPARE(m_form->actPrintKey->isEnabled(), previewed);
    const QRect preview(m_form->PaintBox1->mapToGlobal(QPoint(0, 0)), m_form->PaintBox1->size());
    QVERIFY(preview.contains(menu->geometry().topLeft()));
    // Escape closes it and prints nothing.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(m_form->Edit1->text(), u"1"_qs);
}

// The number field keeps its own menu (cut, copy, paste) on the key.
void TestPreviewWindows::menuKeyInNumberFieldOpensTheFieldsMenu()
{
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->Edit1->setFocus();
    QTest::keyClick(m_form->Edit1, Qt::Key_Menu);
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QVERIFY(menu->objectName() != u"PreviewMenu"_qs);
    QVERIFY(!menu->actions().contains(m_form->actPrintKey));
    menu->close();
}

void TestPreviewWindows::doubleClickBeforePreviewOpensNothing()
{
    QTest::mouseDClick(m_form->PaintBox1, Qt::LeftButton);
    QVERIFY(!m_form->SheetView);
}

// The window draws what the preview draws, at the window's size: at the preview's size the very
// same picture, larger in a larger window, and one window however often it is asked for.
void TestPreviewWindows::sheetWindowDrawsThePreviewAtItsSize()
{
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    QTest::mouseDClick(m_form->PaintBox1, Qt::LeftButton);
    QVERIFY(m_form->SheetView);
    SheetWindow *window = m_form->SheetView.get();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->isWindow());
    // Resizable: no fixed size, and it starts larger than the preview.
    QVERIFY(window->minimumSize() != window->maximumSize());
    QVERIFY(window->width() > kSheetWidth && window->height() > kSheetHeight);

    window->resize(kSheetWidth, kSheetHeight);
    QTRY_COMPARE(window->PaintBox->size(), QSize(kSheetWidth, kSheetHeight));
    const QImage small = window->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(small, previewImage(*m_form));

    window->resize(3 * kSheetWidth, 3 * kSheetHeight);
    QTRY_COMPARE(window->PaintBox->size(), QSize(3 * kSheetWidth, 3 * kSheetHeight));
    const QImage large = window->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect smallSheet = drawnRect(small), largeSheet = drawnRect(large);
    QVERIFY2(largeSheet.width() >= 3 * smallSheet.width() - 6 && largeSheet.height() >= 3 * smallSheet.height() - 6,
             qPrintable(u"%1x%2 against %3x%4"_qs.arg(largeSheet.width()).arg(largeSheet.height())
                            .arg(smallSheet.width()).arg(smallSheet.height())));

    QTest::mouseDClick(m_form->PaintBox1, Qt::LeftButton);
    QCOMPARE(m_form->SheetView.get(), window);
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        windows += qobject_cast<SheetWindow *>(top) && top->isVisible();
    QCOMPARE(windows, 1);

    // It closes with the main window, and keeps no program running.
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(m_form->close());
    QVERIFY(!window->isVisible());
}

// A new preview (another number here) is drawn in the open window too.
void TestPreviewWindows::sheetWindowFollowsThePreview()
{
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    QTest::mouseDClick(m_form->PaintBox1, Qt::LeftButton);
    QVERIFY(m_form->SheetView);
    SheetWindow *window = m_form->SheetView.get();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(kSheetWidth, kSheetHeight);
    QTRY_COMPARE(window->PaintBox->size(), QSize(kSheetWidth, kSheetHeight));
    const QImage before = window->PaintBox->grab().toImage();
    m_form->Edit1->setText(u"987"_qs);
    m_form->BtnPreview->click();
    const QImage after = window->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(after != before.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(after, previewImage(*m_form));
}

void TestPreviewWindows::previewShowsTheFileOpenedNow_data()
{
    QTest::addColumn<QString>("before");  // the file opened and previewed first
    QTest::addColumn<QString>("now");     // then opened, its preview compared
    const QString reading = u"「やま＝山」に登る\n（がっこう：学校）へ行く"_qs;
    const QString writing = u"「やま：山」に登る\n（がっこう：学校）へ行く"_qs;
    QTest::newRow("a reading box, after a file without") << writing << reading;
    QTest::newRow("no reading box, after a file with one") << reading << writing;
}

// A shown preview follows the file opened, drawn as in a program that opened that file first:
// whether its questions leave room for reading boxes is found again from the new file's.
void TestPreviewWindows::previewShowsTheFileOpenedNow()
{
    QFETCH(QString, before);
    QFETCH(QString, now);
    const auto open = [&](const QString &name, const QString &text) {
        openQuestionFile(*m_form, m_dir.filePath(name), sjis::encode(text).replace("\n", "\r\n"));
    };
    open(u"now.txt"_qs, now);
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    const QImage alone = previewImage(*m_form);

    m_program.reset();
    startProgram(m_program);
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
    open(u"before.txt"_qs, before);
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    open(u"now.txt"_qs, now);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(previewImage(*m_form), alone);
}

QTEST_MAIN(TestPreviewWindows)
#include "tst_previewwindows.moc"
