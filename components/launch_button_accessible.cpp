#include "components/launch_button_accessible.h"

#include "components/bspAppExecBtn.h"

namespace {

QAccessibleInterface* launchButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TbspRunAppBtn::staticMetaObject.className()))
        if (auto* button = qobject_cast<TbspRunAppBtn*>(object))
            return new LaunchButtonAccessible(button);
    return nullptr;
}

} // namespace

LaunchButtonAccessible::LaunchButtonAccessible(TbspRunAppBtn* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

void LaunchButtonAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(launchButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TbspRunAppBtn* LaunchButtonAccessible::button() const
{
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
