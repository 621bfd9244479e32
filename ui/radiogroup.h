// A group box of radio buttons in one column, as the windows' choices are shown.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace pelimo {

// itemIndex() is the chosen one, or -1.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton *item(int index) const;
    int count() const;

private:
    void updateTabStop();

    QButtonGroup *m_buttons;
};

} // namespace pelimo
