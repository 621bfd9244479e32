// Pelimo: kanji writing test sheets from question files.
#include "ui/chmhelp.h"
#include "ui/faboutbx.h"
#include "ui/fedmain.h"
#include "ui/ffntdlg.h"
#include "ui/fmain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace pelimo;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // Qt's own dialogs (file, print, message boxes) speak Japanese like the rest.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    ChmHelp::initialization();
    // The application title "Pelimo" is the error box's caption (kApplicationTitle). It is not
    // set as Qt's display name: Qt would append it to every window's caption on screen.
    QApplication::setApplicationName(QStringLiteral("pelimo"));

    // Each window once, in this order: FontDlg copies the message that Form1 has just read.
    Fmain::Form1 = new TForm1;
    Ffntdlg::FontDlg = new TFontDlg;
    Fedmain::TavMain = new TTavMain;
    Faboutbx::AboutBox = new TAboutBox;

    Fmain::Form1->show();
    const int result = QApplication::exec();

    delete Faboutbx::AboutBox;
    Faboutbx::AboutBox = nullptr;
    delete Fedmain::TavMain;
    Fedmain::TavMain = nullptr;
    delete Ffntdlg::FontDlg;
    Ffntdlg::FontDlg = nullptr;
    delete Fmain::Form1;
    Fmain::Form1 = nullptr;

    ChmHelp::finalization();
    return result;
}
