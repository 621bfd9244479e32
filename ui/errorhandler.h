// The application's default error handler: a failure that escapes an event handler is shown
// in a modal message box titled "Pelimo" with an error icon and one OK button; the handler
// stops at its failing step and the program runs on. Exceptions never unwind through Qt.
#pragma once

#include <QString>
#include <functional>

class QObject;

namespace pelimo {

// The application title: the error box's caption. It is not Qt's application display name,
// which the window system would append to every window's own caption.
inline const QString kApplicationTitle = QStringLiteral("Pelimo");

// Runs an event handler and shows whatever it throws.
void guarded(const std::function<void()> &handler);

// Shows a failure's message (a full stop appended by the usual rule).
void showFailure(const QString &message);

// The connection helper for widgets: connect(button, &QPushButton::clicked, guard(this, &X::Button1Click)).
template <typename T>
auto guard(T *object, void (T::*handler)(QObject *))
{
    return [object, handler]() { guarded([&] { (object->*handler)(object); }); };
}

} // namespace pelimo
