// Starting the program as main does, driving the main window as a user does, and looking at its
// preview.
#pragma once

#include "ui/program.h"

#include <memory>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include "tests/support/modalwindows.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsettings.h"

namespace pelimo::testing {

// The program as main starts it: a session, a help launcher and the main window with the
// windows it owns, shown. After it, `if (QTest::currentTestFailed()) return;`.
inline void startProgram(std::unique_ptr<Program> &program)
{
    program = std::make_unique<Program>(pelimo::test::settingsFilePath());
    program->Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program->Form1));
}

// The popup menu open now, once it is shown; nullptr when none comes up.
inline QMenu *openMenu()
{
    QMenu *menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    }, 5000);
    return shown ? menu : nullptr;
}

// What the preview area shows now: the window is drawn, so its paint handler runs.
inline QImage previewImage(TForm1 &form)
{
    return form.grab(form.PaintBox1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The sheet the window shows now, or prints of another kind, as the window makes it.
inline SheetJob windowSheet(const TForm1 &form, SheetKind kind = SheetKind::Test)
{
    RandomGenerator unused(0);
    return firstSheetJob(form.sheetBatch(kind), unused);
}

inline int countPixels(const QImage &image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return n;
}

// Writes `bytes` to `path` and opens it with the window's "ﾌｧｲﾙを開く", answering the open
// dialog as a user would. Like every helper that checks, it fails the test that called it, which
// then stops: `if (QTest::currentTestFailed()) return;` after the call.
inline void openQuestionFile(TForm1 &form, const QString &path, const QByteArray &bytes)
{
    QVERIFY(pelimo::test::writeBytes(path, bytes));
    ModalAnswers answers({chooseFile(path)});
    form.Button1->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
}

} // namespace pelimo::testing
