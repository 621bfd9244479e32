// Pelimo: kanji writing test sheets from question files.
#include "core/settings.h"
#include "ui/program.h"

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

    // The application title "Pelimo" is the error box's caption (kApplicationTitle). It is not
    // set as Qt's display name: Qt would append it to every window's caption on screen.
    QApplication::setApplicationName(QStringLiteral("pelimo"));

    Program program(settingsFilePath(qEnvironmentVariable("XDG_CONFIG_HOME")));
    program.Form1.show();
    return QApplication::exec();
}
