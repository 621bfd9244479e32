// Driving the main window's modal windows as a user answers them, and looking at its preview.
#pragma once

#include "ui/fmain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "tests/support/filedialogs.h"
#include "tests/support/testfiles.h"

#include <functional>

namespace pelimo::testing {

// Answers the modal windows that come up, one step each, in order. A step returns what was
// wrong with the window it met, or an empty string.
class ModalAnswers : public QObject {
public:
    using Step = std::function<QString(QWidget *)>;

    explicit ModalAnswers(QList<Step> steps, int timeoutMs = 10000)
        : m_steps(std::move(steps)), m_deadline(timeoutMs)
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
        m_timer.start(10);
    }

    bool finished() const { return m_steps.isEmpty() && m_problems.isEmpty(); }
    QString problems() const
    {
        return m_problems.isEmpty() ? u"%1 modal window(s) never came up"_qs.arg(m_steps.size())
                                    : m_problems.join(u"; "_qs);
    }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        // A window that has been answered counts as new once another has come up, or once it
        // is gone (a message box of the next failure may take the very same address).
        if (m_answered && w != m_answered.data())
            m_answered = nullptr;
        if (!m_expired && m_deadline.hasExpired()) {
            m_problems << u"timed out"_qs;
            m_steps.clear();
            m_expired = true;
        }
        if (m_expired) {
            // Never leave a test hanging in a nested loop.
            if (w)
                w->close();
            return;
        }
        if (!w || w == m_answered.data() || !w->isVisible() || m_steps.isEmpty())
            return;
        m_answered = w;
        const QString problem = m_steps.takeFirst()(w);
        if (!problem.isEmpty())
            m_problems << problem;
    }

    QList<Step> m_steps;
    QStringList m_problems;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
    bool m_expired = false;
};

// Types a file name into the open dialog and presses its open button.
inline ModalAnswers::Step chooseFile(const QString &path)
{
    return [path](QWidget *w) -> QString {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
            return u"expected the open dialog, met "_qs + QString::fromLatin1(w->metaObject()->className());
        }
        auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_qs);
        QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!edit || !open) {
            dialog->reject();
            return u"the open dialog has no name field or open button"_qs;
        }
        if (!pelimo::test::typeNameAndAccept(dialog, path, [open] { open->click(); })) {
            dialog->reject();
            return u"the open dialog would not keep the name "_qs + path;
        }
        if (dialog->isVisible()) {
            dialog->reject();
            return u"the open dialog refused "_qs + path;
        }
        return QString();
    };
}

inline ModalAnswers::Step cancelDialog()
{
    return [](QWidget *w) -> QString {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
            return u"expected the open dialog"_qs;
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_qs);
        if (QPushButton *cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr)
            cancel->click();
        else
            dialog->reject();
        return QString();
    };
}

// Reads the error box and presses OK.
inline ModalAnswers::Step acknowledgeError(QStringList *shown)
{
    return [shown](QWidget *w) -> QString {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || box->objectName() != u"PelimoErrorBox"_qs) {
            w->close();
            return u"expected the error box, met "_qs + QString::fromLatin1(w->metaObject()->className());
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

// What the preview area shows now: the window is drawn, so its paint handler runs.
inline QImage previewImage(TForm1 &form)
{
    return form.grab(form.PaintBox1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

inline int countPixels(const QImage &image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return n;
}

// Writes `bytes` to `path` and opens it with the window's "ﾌｧｲﾙを開く", answering the open
// dialog as a user would.
inline void openQuestionFile(TForm1 &form, const QString &path, const QByteArray &bytes)
{
    QVERIFY(pelimo::test::writeBytes(path, bytes));
    ModalAnswers answers({chooseFile(path)});
    form.Button1->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
}

} // namespace pelimo::testing
