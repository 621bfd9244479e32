#include "ui/windowhelpers.h"

#include "core/fontmap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QCompleter>
#include <QGuiApplication>
#include <QScreen>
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

// The frame the window system has put around a window; none before it has framed it.
QMargins knownFrame(const QWidget *window)
{
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The frame a window has, or before its first showing the one another window of the program
// on screen has: the window manager frames them alike.
QMargins expectedFrame(const QWidget *window)
{
    if (const QMargins own = knownFrame(window); !own.isNull())
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible())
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
// once framed.
class ScreenCentring : public QObject {
public:
    explicit ScreenCentring(QWidget *window) : QObject(window) { window->installEventFilter(this); }
    void arm() { m_atShow = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (m_atShow && !event->spontaneous()) {
                m_atShow = false;
                m_untilFramed = true;
                moveToCentre(window);
                m_expected = expectedFrame(window);
            }
            break;
        case QEvent::Resize:
            if (m_untilFramed && !(window->windowHandle() && window->windowHandle()->isExposed()))
                moveToCentre(window);
            [[fallthrough]];
        case QEvent::Move:
            if (m_untilFramed && window->isVisible() && !knownFrame(window).isNull()) {
                m_untilFramed = false;
                if (knownFrame(window) != m_expected)
                    moveToCentre(window);
            }
            break;
        case QEvent::Hide:
            m_untilFramed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_atShow = false;
    bool m_untilFramed = false;
    QMargins m_expected;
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
