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
// it, or opens the next). Steps run from the event loop rather than inside the polling timer,
// so that a step may bring up the next modal window itself; and should the deadline pass,
// every modal window is closed, so that no test hangs in a nested loop. The newest
// ModalAnswers is the one that answers.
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
            m_problems << u"timed out"_qs;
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
        m_looking = true;
        QMetaObject::invokeMethod(this, [this, window = QPointer<QWidget>(w)] { answer(window); },
                                  Qt::QueuedConnection);
    }

    void answer(QWidget *w)
    {
        m_looking = false;
        if (!w || w != QApplication::activeModalWidget() || !w->isVisible() || w == m_answered.data() || m_expired)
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
    int m_running = 0;
    bool m_looking = false;
    bool m_expired = false;
};

// Qt's own file dialog lists its folder on a thread of its own and, once the list is in,
// selects the file it remembers from its last showing, writing that name into the name field:
// a name typed before then can be lost. So the name is typed once the folder is listed, and
// the dialog accepted only while the field still holds it.
inline bool folderListed(QFileDialog *dialog)
{
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!model)
        return true;
    const QModelIndex root = model->index(dialog->directory().absolutePath());
    return root.isValid() && model->rowCount(root) > 0;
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
        // A folder still not listed after 2 s is typed into all the same: the check below
        // catches a name that gets lost.
        [[maybe_unused]] const bool listed = QTest::qWaitFor([&] { return folderListed(dialog); }, 2000);
        bool kept = false;
        for (int attempt = 0; attempt < 20 && !kept; ++attempt) {
            field->setText(path);
            // Under load the remembered name can land a moment after the rows are in: the
            // typed name must hold for a while before the dialog is accepted.
            kept = !QTest::qWaitFor([&] { return field->text() != path; }, 100);
        }
        if (!kept) {
            dialog->reject();
            return u"the file dialog would not keep the name "_qs + path;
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
