// Pelimo: kanji writing test sheets from question files.
#include "core/settings.h"
#include "output/pdfdate.h"
#include "ui/program.h"

#include <QApplication>
#include <QDir>
#include <QHashSeed>
#include <QLibraryInfo>
#include <QTranslator>

using namespace pelimo;

int main(int argc, char *argv[])
{
    // A print to a file is the PDF pelimo-sheet writes of the same sheet, byte for byte: Qt's
    // PDF engine lists the embedded fonts in the order of a hash, whose seed is fixed as there.
    QHashSeed::setDeterministicGlobalSeed();
    // Read once, as pelimo-sheet reads it, for the date a print to a file says it was made.
    const QByteArray sourceDateEpoch = takeSourceDateEpoch();
    QApplication app(argc, argv);

    // Qt's own dialogs (file, print, message boxes) speak Japanese like the rest.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // What is written as pelimo-sheet writes it (a print to a file) says what pelimo-sheet says
    // when it fails, in its Japanese, from where the help files are.
    QTranslator sheetMessages;
    const QString programFolder = QCoreApplication::applicationDirPath();
    for (const QString &folder : {programFolder, QDir::cleanPath(programFolder + u'/' + QStringLiteral(PELIMO_HELPDIR_FROM_BINDIR))}) {
        if (sheetMessages.load(QStringLiteral("pelimo-sheet_ja"), folder)) {
            QApplication::installTranslator(&sheetMessages);
            break;
        }
    }

    // The application title "Pelimo" is the error box's caption (kApplicationTitle). It is not
    // set as Qt's display name: Qt would append it to every window's caption on screen.
    QApplication::setApplicationName(QStringLiteral("pelimo"));

    Program program(settingsFilePath(qEnvironmentVariable("XDG_CONFIG_HOME")), sourceDateEpoch);
    program.Form1.show();
    return QApplication::exec();
}
