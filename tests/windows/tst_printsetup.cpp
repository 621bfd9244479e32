// The printer set-up dialog of "印刷の設定": it opens showing landscape, the way every sheet is
// printed, with JIS B4 and A4 first among the paper sizes, whichever printer is chosen in it.
#include "output/printer.h"
#include "output/sheetnames.h"
#include "tests/support/printerseam.h"
#include "ui/printsetupdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace pelimo;

namespace {

QPageSize::PageSizeId sizeAt(const QComboBox &sizes, int index)
{
    return sizes.itemData(index).value<QPageSize>().id();
}

// Runs step on the modal window that comes up next (a dialog shown with exec), or fails
// after a few seconds with the window left standing closed.
void onNextModal(QWidget *before, const std::function<void(QDialog &)> &step)
{
    auto *timer = new QTimer;
    auto *deadline = new QElapsedTimer;
    deadline->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog != before) {
            timer->stop();
            timer->deleteLater();
            delete deadline;
            step(*dialog);
        } else if (deadline->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            delete deadline;
            if (dialog)
                dialog->reject();
        }
    });
    timer->start(10);
}

} // namespace

class TestPrintSetup : public QObject {
    Q_OBJECT
private slots:
    void schoolSizesFirst_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QList<int>>("expected");

        using P = QPageSize;
        QTest::newRow("both further down") << QList<int>{P::A3, P::A4, P::A5, P::B5, P::JisB4, P::Letter} << 1
                                           << QList<int>{P::JisB4, P::A4, P::A3, P::A5, P::B5, P::Letter};
        QTest::newRow("already first") << QList<int>{P::JisB4, P::A4, P::Letter} << 2
                                       << QList<int>{P::JisB4, P::A4, P::Letter};
        QTest::newRow("B4 missing") << QList<int>{P::Letter, P::Legal, P::A4} << 0
                                    << QList<int>{P::A4, P::Letter, P::Legal};
        QTest::newRow("neither there") << QList<int>{P::Letter, P::Legal} << 1 << QList<int>{P::Letter, P::Legal};
        // ISO B4 is not the B4 of Japanese schools.
        QTest::newRow("ISO B4 stays") << QList<int>{P::B4, P::A4, P::JisB4} << 0
                                      << QList<int>{P::JisB4, P::A4, P::B4};
    }

    void schoolSizesFirst()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, chosen);
        QFETCH(QList<int>, expected);

        QComboBox sizes;
        for (int id : ids) {
            const QPageSize size{QPageSize::PageSizeId(id)};
            sizes.addItem(size.name(), QVariant::fromValue(size));
        }
        sizes.setCurrentIndex(chosen);
        int changes = 0;
        connect(&sizes, &QComboBox::currentIndexChanged, this, [&changes] { ++changes; });

        putSchoolSizesFirst(sizes);
        QList<int> got;
        for (int i = 0; i < sizes.count(); ++i)
            got << sizeAt(sizes, i);
        QCOMPARE(got, expected);
        // The size that was chosen is still the one chosen, and nothing was chosen on the way.
        QCOMPARE(sizeAt(sizes, sizes.currentIndex()), QPageSize::PageSizeId(ids[chosen]));
        QCOMPARE(changes, 0);
    }

    void dialogOpensLandscapeWithSchoolSizesFirst_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("the default queue") << false;
        QTest::newRow("print to file") << true;
    }

    void dialogOpensLandscapeWithSchoolSizesFirst()
    {
        QFETCH(bool, toFile);

        Printer &printer = testPrinter();
        // As a print leaves it before the dialog would show otherwise.
        qprinterOf(printer).setPageOrientation(QPageLayout::Portrait);

        QString problem = u"the set-up dialog never came up"_qs;
        QList<QPageSize::PageSizeId> firstSizes;
        QPageSize::PageSizeId chosenBefore = QPageSize::Custom;
        bool landscape = false;
        onNextModal(nullptr, [&](QDialog &dialog) {
            auto *printers = dialog.findChild<QComboBox *>(u"printers"_qs);
            auto *properties = dialog.findChild<QPushButton *>(u"properties"_qs);
            if (!printers || !properties) {
                problem = u"no printer list or properties button"_qs;
                dialog.reject();
                return;
            }
            // "Print to file" is the last entry.
            printers->setCurrentIndex(toFile ? printers->count() - 1 : 0);
            onNextModal(&dialog, [&](QDialog &page) {
                auto *sizes = page.findChild<QComboBox *>(u"pageSizeCombo"_qs);
                auto *landscapeButton = page.findChild<QRadioButton *>(u"landscape"_qs);
                if (!sizes || !landscapeButton || sizes->count() < 2) {
                    problem = u"no paper list or landscape button in the properties"_qs;
                } else {
                    problem.clear();
                    firstSizes = {sizeAt(*sizes, 0), sizeAt(*sizes, 1)};
                    landscape = landscapeButton->isChecked();
                    chosenBefore = sizeAt(*sizes, sizes->currentIndex());
                }
                page.reject();
                dialog.reject();
            });
            properties->click();
        });
        printSetupDialog(printer, nullptr);
        const QPageSize::PageSizeId chosenAfter = qprinterOf(printer).pageLayout().pageSize().id();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(landscape);
        QCOMPARE(firstSizes, (QList<QPageSize::PageSizeId>{QPageSize::JisB4, QPageSize::A4}));
        // Reordering the list chose nothing: the printer's paper is still the one shown.
        QCOMPARE(chosenBefore, chosenAfter);
        QCOMPARE(qprinterOf(printer).pageLayout().orientation(), QPageLayout::Landscape);
        qprinterOf(printer).setOutputFileName(QString());
    }
};

QTEST_MAIN(TestPrintSetup)
#include "tst_printsetup.moc"
