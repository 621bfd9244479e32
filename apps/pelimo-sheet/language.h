// The language pelimo-sheet speaks: Japanese where the locale is Japanese, English elsewhere.
#pragma once

#include <QTranslator>

#include <memory>

namespace pelimo {

// Made by main once the application object exists, kept for the run: sets the C library's
// locale from the environment, so that the system's error texts follow it, and installs the
// translation of the user's language (QLocale::system()), found beside the program or in the
// installed data folder.
class LanguageOfLocale {
public:
    LanguageOfLocale();
    ~LanguageOfLocale();
    LanguageOfLocale(const LanguageOfLocale &) = delete;
    LanguageOfLocale &operator=(const LanguageOfLocale &) = delete;

private:
    std::unique_ptr<QTranslator> m_systemErrors;
    QTranslator m_messages;
};

} // namespace pelimo
