#include "ui/windowhelpers.h"

#include "core/fontmap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QCompleter>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <cmath>

namespace pelimo {

QFont faceFont(const QString &face, int pixels)
{
    QFont font;
    font.setFamilies(familiesForFace(face));
    font.setPixelSize(pixels);
    return font;
}

int atScreenDpi(int length, int designDpi)
{
    return int(std::lround(length * 96.0 / designDpi));
}

QRect atScreenDpi(const QRect &area, int designDpi)
{
    const int left = atScreenDpi(area.x(), designDpi);
    const int top = atScreenDpi(area.y(), designDpi);
    return QRect(left, top, atScreenDpi(area.x() + area.width(), designDpi) - left,
                 atScreenDpi(area.y() + area.height(), designDpi) - top);
}

namespace {

// The frame the window system has put around a window; none before it has framed it. Asked
// of the window system itself: a widget learns of its frame only at its next move.
QMargins knownFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

// The frame a window has, or before its first showing the one another window of the program
// on screen has: the window manager frames them alike.
QMargins expectedFrame(const QWidget *window)
{
    if (const QMargins own = knownFrame(window); !own.isNull())
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window)
            if (const QMargins frame = knownFrame(other); !frame.isNull())
                return frame;
    }
    return {};
}

void moveToCentre(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect outer = QRect(QPoint(0, 0), window->size()).marginsAdded(expectedFrame(window));
    outer.moveCenter(screen->availableGeometry().center());
    // A window's position is its frame's.
    window->move(outer.topLeft());
}

// Centres a window again when it is next shown, and at each size it takes until it is on screen
// (a message box sizes itself as it is shown); then once more should the window manager's
// frame turn out other than expected: the first window of the program learns its frame only
// once framed, which the window manager does a moment after the window is mapped.
class ScreenCentring : public QObject {
public:
    explicit ScreenCentring(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        m_untilFramed.setInterval(50);
        connect(&m_untilFramed, &QTimer::timeout, this, &ScreenCentring::lookAtFrame);
    }
    void arm() { m_atShow = true; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (m_atShow && !event->spontaneous()) {
                m_atShow = false;
                moveToCentre(m_window);
                m_looks = kLooks;
                m_moves = kMoves;
                m_untilFramed.start();
            }
            break;
        case QEvent::Resize:
            if (m_untilFramed.isActive() && !(m_window->windowHandle() && m_window->windowHandle()->isExposed()))
                moveToCentre(m_window);
            break;
        case QEvent::Hide:
            m_untilFramed.stop();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Two seconds at most: a window left without a frame (no window manager) has none to find.
    static constexpr int kLooks = 40;
    static constexpr int kMoves = 3;

    void lookAtFrame()
    {
        const QMargins frame = knownFrame(m_window);
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (frame.isNull() || !screen) {
            if (--m_looks <= 0)
                m_untilFramed.stop();
            return;
        }
        // Where the frame is, asked of the window system: window managers read the position
        // asked for differently, so the window is moved by what it is off, and looked at again.
        const QRect outer = QRect(m_window->windowHandle()->mapToGlobal(QPoint(0, 0)), m_window->size()).marginsAdded(frame);
        QRect centred = outer;
        centred.moveCenter(screen->availableGeometry().center());
        const QPoint off = centred.topLeft() - outer.topLeft();
        if (off.isNull() || --m_moves < 0) {
            m_untilFramed.stop();
            return;
        }
        m_window->move(m_window->pos() + off);
    }

    QWidget *m_window;
    bool m_atShow = false;
    int m_looks = 0;
    int m_moves = 0;
    QTimer m_untilFramed;
};

} // namespace

void centreOnScreen(QWidget *window)
{
    moveToCentre(window);
    // Not findChild: without a meta-object of its own, every child would pass for one.
    ScreenCentring *centring = nullptr;
    for (QObject *child : window->children()) {
        if (auto *found = dynamic_cast<ScreenCentring *>(child))
            centring = found;
    }
    if (!centring)
        centring = new ScreenCentring(window);
    centring->arm();
}

QFileDialog *makeFileDialog(QWidget *parent, const QString &objectName, QFileDialog::AcceptMode mode,
                            const QStringList &filters)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    // Enter in the name field accepts the dialog while the field's completion list is still
    // open. That list is a window of its own that outlives the hidden dialog, and would stay
    // on screen holding the keyboard; so it closes with the dialog.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>()) {
            if (QAbstractItemView *list = completer->popup(); list && list->isVisible())
                list->hide();
        }
    });
    return dialog;
}

} // namespace pelimo
