/*
 * Gives launch buttons and the scroll box holding them their accessibility interfaces. install
 * registers a factory once; Qt asks it about each object, and it builds a button interface for a
 * launch button and a board interface for a scroll box or its viewport. The board interface gives
 * up its focus while one of the board's direct child buttons shows its focus frame, and the button
 * interface reports that frame as its own focus.
 */
#include "components/launch_button_accessible.h"

#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"

#include <algorithm>

namespace {

// Returning null lets Qt fall back to its other factories and default interfaces for any object
// not matched here.
QAccessibleInterface* launchButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TbspRunAppBtn::staticMetaObject.className()))
        if (auto* button = qobject_cast<TbspRunAppBtn*>(object))
            return new LaunchButtonAccessible(button);
    if (className == QLatin1String(ScrollBox::staticMetaObject.className()))
        if (auto* box = qobject_cast<ScrollBox*>(object))
            return new LaunchBoardAccessible(box);
    // The viewport takes the focus with its box: it would claim it too.
    if (className == QLatin1String("QWidget"))
        if (auto* box = qobject_cast<ScrollBox*>(object->parent()); box && box->viewport() == object)
            return new LaunchBoardAccessible(box->viewport());
    return nullptr;
}

const ScrollBox* boxOf(const QWidget* widget)
{
    if (const auto* box = qobject_cast<const ScrollBox*>(widget))
        return box;
    return qobject_cast<const ScrollBox*>(widget->parent());
}

} // namespace

LaunchButtonAccessible::LaunchButtonAccessible(TbspRunAppBtn* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

void LaunchButtonAccessible::install()
{
    // A function-local static is initialised once, so repeated install calls register the factory
    // a single time.
    static const bool installed = [] {
        QAccessible::installFactory(launchButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TbspRunAppBtn* LaunchButtonAccessible::button() const
{
    // The cast holds because the constructor only accepts a launch button.
    return static_cast<TbspRunAppBtn*>(widget());
}

QString LaunchButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return button()->accessibleTitle();
    return QAccessibleWidget::text(t);
}

QAccessible::State LaunchButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    s.focused = button()->FocusFrame();
    return s;
}

QStringList LaunchButtonAccessible::actionNames() const
{
    return {pressAction()};
}

void LaunchButtonAccessible::doAction(const QString& actionName)
{
    // Pressed from a screen reader as the mouse would click it: nothing while
    // the button is disabled.
    if (actionName == pressAction() && button()->isEnabled())
        button()->Click();
}

LaunchBoardAccessible::LaunchBoardAccessible(QWidget* box)
    : QAccessibleWidget(box, QAccessible::Client)
{
}

QAccessible::State LaunchBoardAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (s.focused) {
        // Only direct children of the board are checked; the box stays focused just when none of
        // them shows the focus frame.
        const QList<TbspRunAppBtn*> buttons = boxOf(widget())->board()->findChildren<TbspRunAppBtn*>(Qt::FindDirectChildrenOnly);
        s.focused = std::none_of(buttons.begin(), buttons.end(), [](const TbspRunAppBtn* b) { return b->FocusFrame(); });
    }
    return s;
}
