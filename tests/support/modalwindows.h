// Answering the modal windows that a test brings up, as a user answers them: every window test
// drives its boxes and dialogs through ModalAnswers and the steps below.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace pelimo::testing {

// One answer: acts on the modal window it is given and returns what was wrong with it, or an
// empty string.
using Step = std::function<QString(QWidget *)>;

inline QString describe(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u" \""_qs + w->objectName() + u'"';
}

// Answers the modal windows that come up, one step each, in order. A window that came up when
// no step was left is closed at once and reported. A window counts as come up once it is
// still the active modal one on the next pass of the event loop: the window below a box that
// is just closing is active for a moment before the code that ran the box goes on (and closes
// it, or opens the next). A step meets its window as a user does, exposed and holding the
// keyboard: on X without a window manager nobody else hands a window the keyboard, so it is
// asked for here, as a window manager would. Steps run from the event loop rather than inside
// the polling timer, so that a step may bring up the next modal window itself; and should the
// deadline pass, every modal window is closed, so that no test hangs in a nested loop. The
// newest ModalAnswers is the one that answers.
class ModalAnswers : public QObject {
public:
    using Step = testing::Step;

    explicit ModalAnswers(QList<Step> steps, int timeoutMs = 10000)
        : m_steps(std::move(steps)), m_deadline(timeoutMs)
    {
        if (current())
            current()->m_timer.stop();
        current() = this;
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
        m_timer.start(5);
    }
    ~ModalAnswers() override
    {
        if (current() == this)
            current() = nullptr;
    }

    // Every step has run and found nothing wrong, and no window came up unasked.
    bool finished() const { return m_steps.isEmpty() && m_running == 0 && m_problems.isEmpty(); }
    QString problems() const
    {
        QStringList all = m_problems;
        if (!m_steps.isEmpty())
            all << u"%1 modal window(s) never came up"_qs.arg(m_steps.size());
        return all.join(u"; "_qs);
    }

private:
    static ModalAnswers *&current()
    {
        static ModalAnswers *answering = nullptr;
        return answering;
    }

    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        // A window that has been answered counts as new once another has come up, or once it
        // is gone (a box of the next failure may take the very same address).
        if (m_answered && w != m_answered.data())
            m_answered = nullptr;
        if (!m_expired && m_deadline.hasExpired()) {
            m_problems << (m_asking && !ready(m_asking) ? u"timed out: "_qs + describe(m_asking)
                                                               + u" never got the keyboard"_qs
                                                         : u"timed out"_qs);
            m_steps.clear();
            m_expired = true;
        }
        if (m_expired) {
            if (w)
                w->close();
            return;
        }
        if (!w || w == m_answered.data() || !w->isVisible() || m_looking)
            return;
        if (!ready(w)) {
            askForKeyboard(w);
            return;
        }
        m_looking = true;
        QMetaObject::invokeMethod(this, [this, window = QPointer<QWidget>(w)] { answer(window); },
                                  Qt::QueuedConnection);
    }

    static bool ready(QWidget *w)
    {
        return QApplication::activeWindow() == w && w->windowHandle() && w->windowHandle()->isExposed();
    }

    // Asks again now and then: a request made while the window was still being mapped can be
    // overtaken by the focus going back to the window below.
    void askForKeyboard(QWidget *w)
    {
        if (m_asking == w && !m_askAgain.hasExpired())
            return;
        m_asking = w;
        m_askAgain.setRemainingTime(500);
        w->activateWindow();
    }

    void answer(QWidget *w)
    {
        m_looking = false;
        if (!w || w != QApplication::activeModalWidget() || !w->isVisible() || w == m_answered.data() || m_expired
            || !ready(w))
            return;
        m_answered = w;
        if (m_steps.isEmpty()) {
            m_problems << u"unexpected modal window "_qs + describe(w);
            w->close();
            return;
        }
        const Step step = m_steps.takeFirst();
        ++m_running;
        const QString problem = step(w);
        if (!problem.isEmpty())
            m_problems << problem;
        --m_running;
    }

    QList<Step> m_steps;
    QStringList m_problems;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
    QPointer<QWidget> m_asking;
    QDeadlineTimer m_askAgain;
    int m_running = 0;
    bool m_looking = false;
    bool m_expired = false;
};

// Qt's own file dialog lists its folder on a thread of its own. Whenever its selection changes
// (the name it remembers from its last showing is selected once the list is in, a new filter
// selects anew) it writes the selected names into the name field, unless the field has the
// keyboard. So a name is typed as a user types it: once the folder is listed, into the field
// holding the keyboard of the active dialog.
inline bool folderListed(QFileDialog *dialog)
{
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!model)
        return true;
    const QModelIndex root = model->index(dialog->directory().absolutePath());
    return root.isValid() && model->rowCount(root) > 0;
}

// Waits until the dialog's folder is listed, or 5 s: the listing may have ended before the
// wait starts, so the rows it brought count as well as the signal.
inline void waitForFolder(QFileDialog *dialog)
{
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!model)
        return;
    const QString folder = dialog->directory().absolutePath();
    bool loaded = false;
    const QMetaObject::Connection watch = QObject::connect(
        model, &QFileSystemModel::directoryLoaded, dialog, [&](const QString &path) { loaded |= path == folder; });
    // An empty folder brings no rows: after 5 s the name is typed all the same.
    [[maybe_unused]] const bool listed = QTest::qWaitFor([&] { return loaded || folderListed(dialog); }, 5000);
    QObject::disconnect(watch);
}

// Types a file name into an open or save dialog and presses its Open or Save button.
inline Step chooseFile(const QString &path)
{
    return [path](QWidget *w) -> QString {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
            return u"expected a file dialog, met "_qs + describe(w);
        }
        auto *field = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_qs);
        QPushButton *accept = buttons ? buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave
                                                            ? QDialogButtonBox::Save
                                                            : QDialogButtonBox::Open)
                                      : nullptr;
        if (!field || !accept) {
            dialog->reject();
            return u"the file dialog has no name field or accept button"_qs;
        }
        waitForFolder(dialog);
        if (QApplication::activeWindow() != dialog) {
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog, 10000)) {
                dialog->reject();
                return u"the file dialog never became the active window"_qs;
            }
        }
        field->setFocus(Qt::MouseFocusReason);
        if (!field->hasFocus()) {
            dialog->reject();
            return u"the file dialog's name field would not take the keyboard"_qs;
        }
        field->setText(path);
        // Whatever the dialog still had queued has run before it is accepted.
        QCoreApplication::processEvents();
        if (field->text() != path) {
            const QString held = field->text();
            dialog->reject();
            return u"the file dialog replaced the name "_qs + path + u" by "_qs + held;
        }
        accept->click();
        if (dialog->isVisible()) {
            dialog->reject();
            return u"the file dialog refused "_qs + path;
        }
        return QString();
    };
}

// Presses Cancel in a file dialog.
inline Step cancelDialog()
{
    return [](QWidget *w) -> QString {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
            return u"expected a file dialog, met "_qs + describe(w);
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_qs);
        if (QPushButton *cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr)
            cancel->click();
        else
            dialog->reject();
        return QString();
    };
}

// Reads the error box into `shown` and presses OK; it must be titled "Pelimo" and carry the
// error icon.
inline Step acknowledgeError(QStringList *shown)
{
    return [shown](QWidget *w) -> QString {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || box->objectName() != u"PelimoErrorBox"_qs) {
            w->close();
            return u"expected the error box, met "_qs + describe(w);
        }
        shown->append(box->text());
        QString problem;
        if (box->windowTitle() != u"Pelimo"_qs)
            problem = u"error box titled "_qs + box->windowTitle();
        else if (box->icon() != QMessageBox::Critical)
            problem = u"error box without the error icon"_qs;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
        return problem;
    };
}

} // namespace pelimo::testing
