/*
 * Lays out one radio button per caption, with its position as its id, so the index methods are
 * lookups in the button group, and each toggle refreshes the tab stop.
 */
#include "ui/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pelimo {

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], this);
        // Left to itself the group would give out negative ids, and itemIndex() would not be a
        // position.
        m_buttons->addButton(radio, int(i));
        layout->addWidget(radio);
    }
    // The group is one stop in the tab order, on its chosen item; the arrow keys move the
    // choice within it.
    connect(m_buttons, &QButtonGroup::buttonToggled, this, [this] { updateTabStop(); });
    updateTabStop();
}

void TRadioGroup::updateTabStop()
{
    const QList<QAbstractButton *> buttons = m_buttons->buttons();
    QAbstractButton *stop = m_buttons->checkedButton();
    // With nothing chosen the first button takes the stop, or Tab could not reach the group.
    if (!stop && !buttons.isEmpty())
        stop = buttons.first();
    for (QAbstractButton *button : buttons)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

int TRadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    // An index with no button, such as -1, leaves the choice as it is rather than clearing it.
    if (QAbstractButton *button = m_buttons->button(index))
        button->setChecked(true);
}

QRadioButton *TRadioGroup::item(int index) const
{
    // Null when no button has this index.
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}

int TRadioGroup::count() const
{
    return int(m_buttons->buttons().size());
}

} // namespace pelimo
