/*
 * Runs a handler inside a try block and turns its exception into a modal error box, after which
 * the caller carries on normally.
 */
#include "ui/errorhandler.h"

#include "core/failure.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace pelimo {

void showFailure(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, withFullStop(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(u"PelimoErrorBox"_qs);
    box.exec();
}

void guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Failure &failure) {
        showFailure(failure.message());
    } catch (const std::bad_alloc &) {
        // std::bad_alloc derives from std::exception, so this clause must precede the general one.
        showFailure(u"メモリが足りません"_qs);
    } catch (const std::exception &e) {
        showFailure(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace pelimo
