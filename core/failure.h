// A failure of the platform layer (file, settings store, printer, number conversion). It is
// thrown to the caller and, where nothing handles it, shown by the application's error box.
#pragma once

#include <QString>
#include <stdexcept>

namespace pelimo {

// The messages are written in Japanese where the window shows them, in English where only
// pelimo-sheet does; each is passed through QCoreApplication::translate with the language it is
// written in as its context ("Japanese" or "English"). The window loads no translation and shows
// every text as written; pelimo-sheet loads the one of the user's language, so that it speaks
// one language whole.

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The text of the error box: the message with a full stop appended when its last character
// sorts after "." byte by byte in Shift_JIS, so Japanese messages get one and "…)" does not.
QString withFullStop(const QString &message);

} // namespace pelimo
