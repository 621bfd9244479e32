// A failure of the platform layer (file, settings store, printer, number conversion). It is
// thrown to the caller and, where nothing handles it, shown by the application's error box.
#pragma once

#include <QString>
#include <stdexcept>

namespace pelimo {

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
