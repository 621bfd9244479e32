// Pelimo: kanji writing test sheets from question files.
#include "ui/program.h"

#include <QApplication>
#include <QHashSeed>
#include <QLibraryInfo>
#include <QTranslator>

using namespace pelimo;

int main(int argc, char *argv[])
{
    // A print to a file is the PDF pelimo-sheet writes of the same sheet, byte for byte: Qt's
    // PDF engine lists the embedded fonts in the order of a hash, whose seed is fixed as there.
    QHashSeed::setDeterministicGlobalSeed();
    QApplication app(argc, argv);

    // Qt's own dialogs (file, print, message boxes) speak Japanese like the rest.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // The application title "Pelimo" is the error box's caption (kApplicationTitle). It is not
    // set as Qt's display name: Qt would append it to every window's caption on screen.
    QApplication::setApplicationName(QStringLiteral("pelimo"));

    Program program;
    program.Form1.show();
    return QApplication::exec();
}
