#include "ui/spokennames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

namespace pelimo {

namespace {

bool isHalfWidthKana(QChar c)
{
    // The half-width forms' punctuation, katakana, long vowel mark and sound marks.
    return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F;
}

// The menu or menu bar that shows the item. An action may sit in several: the preview's menu
// is made anew each time it opens, so the one on screen is the one to speak of.
QWidget *ownerOf(QAction *action)
{
    QWidget *owner = nullptr;
    for (QObject *object : action->associatedObjects()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!qobject_cast<QMenu *>(widget) && !qobject_cast<QMenuBar *>(widget))
            continue;
        if (widget->isVisible())
            return widget;
        if (!owner)
            owner = widget;
    }
    return owner;
}

QRect actionGeometry(QWidget *owner, QAction *action)
{
    if (auto *bar = qobject_cast<QMenuBar *>(owner))
        return bar->actionGeometry(action);
    if (auto *menu = qobject_cast<QMenu *>(owner))
        return menu->actionGeometry(action);
    return QRect();
}

// Qt's menu item as a screen reader sees it, but named by spokenCaption. Qt's own class cannot
// be wrapped (it is private to Qt Widgets), so this one answers for every menu item.
class SpokenMenuItem : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit SpokenMenuItem(QAction *action) : QAccessibleObject(action) {}

    QAction *action() const { return static_cast<QAction *>(object()); }
    QWidget *owner() const { return action() ? ownerOf(action()) : nullptr; }

    bool isValid() const override { return QAccessibleObject::isValid() && owner(); }
    QWindow *window() const override
    {
        QWidget *menu = owner();
        return menu ? menu->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner()); }
    int childCount() const override { return action()->menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(action()->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && action()->menu() && child->object() == action()->menu() ? 0 : -1;
    }
    QAccessible::Role role() const override
    {
        return action()->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        QWidget *menu = owner();
        state.invisible = !menu || !menu->isVisible() || !action()->isVisible();
        if (auto *bar = qobject_cast<QMenuBar *>(menu))
            state.focused = bar->activeAction() == action();
        else if (auto *popup = qobject_cast<QMenu *>(menu))
            state.focused = popup->activeAction() == action();
        state.disabled = action()->isSeparator() || !action()->isEnabled();
        state.checkable = action()->isCheckable();
        state.checked = action()->isChecked();
        return state;
    }
    QRect rect() const override
    {
        QWidget *menu = owner();
        return menu ? actionGeometry(menu, action()).translated(menu->mapToGlobal(QPoint(0, 0))) : QRect();
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return spokenCaption(action()->text());
        if (kind == QAccessible::Accelerator) {
            const QKeySequence keys = action()->shortcut().isEmpty() ? QKeySequence::mnemonic(action()->text())
                                                                     : action()->shortcut();
            return keys.toString(QKeySequence::NativeText);
        }
        return QString();
    }
    // The caption is the action's: a screen reader does not rename it.
    void setText(QAccessible::Text, const QString &) override {}
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (action()->isSeparator())
            return {};
        return {action()->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString &name) override
    {
        if (!action()->isEnabled())
            return;
        if (name == pressAction()) {
            action()->trigger();
        } else if (name == showMenuAction()) {
            if (QMenu *menu = action()->menu(); menu && menu->isVisible())
                menu->hide();
            else if (auto *bar = qobject_cast<QMenuBar *>(owner()))
                bar->setActiveAction(action());
            else if (auto *popup = qobject_cast<QMenu *>(owner()))
                popup->setActiveAction(action());
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// A list to choose from, as Qt's combo box, but named by the choice in full-width kana: on
// Linux a combo box's name is its choice (its label is told apart), so the file dialogs'
// ﾃｷｽﾄ形式(*.txt) would be spelt out. Qt's own class is private to Qt Widgets.
class SpokenComboBox : public QAccessibleWidget {
public:
    explicit SpokenComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return fullWidthKana(box()->currentText());
        if (kind == QAccessible::Accelerator)
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }
    // The list that drops down is its one child.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *spokenFactory(const QString &, QObject *object)
{
    // Menu items are asked for by their menu or menu bar; an action in none is left to Qt.
    if (auto *action = qobject_cast<QAction *>(object))
        return ownerOf(action) ? new SpokenMenuItem(action) : nullptr;
    // A combo box that takes typing says what is typed, as Qt's does.
    if (auto *box = qobject_cast<QComboBox *>(object); box && !box->isEditable())
        return new SpokenComboBox(box);
    return nullptr;
}

} // namespace

QString fullWidthKana(const QString &text)
{
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && isHalfWidthKana(text.at(end)))
            ++end;
        if (end == i) {
            spoken += text.at(i++);
            continue;
        }
        // Only the half-width run: compatibility forms elsewhere (…, Ａ) stay as written.
        spoken += text.sliced(i, end - i).normalized(QString::NormalizationForm_KC);
        i = end;
    }
    return spoken;
}

QString spokenCaption(const QString &caption)
{
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c != u'&') {
            spoken += c;
        } else if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
            spoken += u'&';
            ++i;
        } else if (spoken.endsWith(u'(') && i + 2 < caption.size() && caption.at(i + 2) == u')') {
            // "(&F)" after a Japanese caption goes whole.
            spoken.chop(1);
            i += 2;
        }
    }
    return fullWidthKana(spoken);
}

SpokenInFullWidth::SpokenInFullWidth()
{
    // Qt asks the factory installed last first, and installs a factory only once.
    QAccessible::installFactory(spokenFactory);
}

} // namespace pelimo
