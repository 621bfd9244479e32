// Typing a name into Qt's own file dialog as a user would. The dialog lists its folder on a
// thread of its own and, once the list is in, selects the file it remembers from its last
// showing, writing that name into the name field: a name typed before then can be lost. So
// the name is typed once the folder is listed, and the dialog accepted only while the field
// still holds it.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>

namespace pelimo::test {

inline bool folderListed(QFileDialog *dialog)
{
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!model)
        return true;
    const QModelIndex root = model->index(dialog->directory().absolutePath());
    return root.isValid() && model->rowCount(root) > 0;
}

// Types `path` into the name field and accepts; false if the field would not keep it.
inline bool typeNameAndAccept(QFileDialog *dialog, const QString &path,
                              const std::function<void()> &accept = {})
{
    // A folder still not listed after 2 s is typed into all the same: the check below
    // catches a name that gets lost.
    [[maybe_unused]] const bool listed = QTest::qWaitFor([&] { return folderListed(dialog); }, 2000);
    auto *field = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
    if (!field)
        return false;
    for (int attempt = 0; attempt < 20; ++attempt) {
        field->setText(path);
        QTest::qWait(10);
        if (field->text() == path) {
            if (accept)
                accept();
            else
                static_cast<QDialog *>(dialog)->accept();
            return true;
        }
    }
    return false;
}

} // namespace pelimo::test
