#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace pelimo {

namespace {

// Qt words four errors of the system itself, in English, and has the rest from strerror: these
// four are given strerror's text too, so that every error reads in the locale's language.
class SystemErrorTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const struct {
            const char *text;
            int code;
        } ownTexts[] = {{"Permission denied", EACCES},
                        {"Too many open files", EMFILE},
                        {"No such file or directory", ENOENT},
                        {"No space left on device", ENOSPC}};
        if (qstrcmp(context, "QIODevice") != 0)
            return {};
        for (const auto &own : ownTexts) {
            if (qstrcmp(sourceText, own.text) == 0)
                return QString::fromLocal8Bit(std::strerror(own.code));
        }
        return {};
    }
};

} // namespace

LanguageOfLocale::LanguageOfLocale() : m_systemErrors(std::make_unique<SystemErrorTexts>())
{
    // QCoreApplication sets it too; said here, as the error texts rely on it.
    std::setlocale(LC_ALL, "");

    QCoreApplication::installTranslator(m_systemErrors.get());

    // The translations lie where the help files do: beside the program in the build tree,
    // in the data folder when installed. A language without one of its own gets English.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList folders = {programFolder,
                                 QDir::cleanPath(programFolder + u'/' + QStringLiteral(PELIMO_DATADIR_FROM_BINDIR))};
    for (const QString &folder : folders) {
        if (m_messages.load(QLocale::system(), u"pelimo-sheet"_qs, u"_"_qs, folder)
            || m_messages.load(u"pelimo-sheet_en"_qs, folder)) {
            QCoreApplication::installTranslator(&m_messages);
            return;
        }
    }
}

// Each translator leaves the application as it is destroyed.
LanguageOfLocale::~LanguageOfLocale() = default;

} // namespace pelimo
