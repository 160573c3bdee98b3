#include "AccessibleDriver.h"

#include <QCoreApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace corvanta {

namespace {

// Qt Quick controls take their accessible role and name only while accessibility is active, and
// offscreen (or without an AT-SPI bus) no platform bridge switches it on. Announcing activation
// again before every query also reaches controls created since the last one (popups, delegates).
void activate()
{
    QAccessible::setActive(true);
}

// Containers without a size of their own count as off-screen although their children are shown, so the
// walk descends into everything and only reports what is visible.
bool isShown(QAccessibleInterface* element)
{
    return !element->state().invisible;
}

// Depth-first in tree order over the shown elements; stops as soon as `visit` returns true.
bool walk(QAccessibleInterface* element, const std::function<bool(QAccessibleInterface*)>& visit)
{
    if (element == nullptr || !element->isValid())
        return false;
    if (isShown(element) && visit(element))
        return true;
    for (int i = 0; i < element->childCount(); ++i) {
        if (walk(element->child(i), visit))
            return true;
    }
    return false;
}

QString roleName(QAccessible::Role role)
{
    return QString::number(static_cast<int>(role), 16);
}

} // namespace

AccessibleDriver::AccessibleDriver(QWindow& window)
    : m_window(window)
{
    activate();
}

QAccessibleInterface* AccessibleDriver::find(const QString& name, std::optional<QAccessible::Role> role) const
{
    activate();
    QAccessibleInterface* found = nullptr;
    walk(QAccessible::queryAccessibleInterface(&m_window), [&](QAccessibleInterface* element) {
        if (element->text(QAccessible::Name) != name || (role && element->role() != *role))
            return false;
        found = element;
        return true;
    });
    return found;
}

bool AccessibleDriver::press(const QString& name, std::optional<QAccessible::Role> role) const
{
    QAccessibleInterface* element = find(name, role);
    if (element == nullptr) {
        ADD_FAILURE() << "nothing shown is named \"" << name.toStdString() << "\"; the tree holds:\n"
                      << describe().join(QLatin1Char('\n')).toStdString();
        return false;
    }
    if (element->state().disabled) {
        ADD_FAILURE() << "\"" << name.toStdString() << "\" is disabled";
        return false;
    }
    QAccessibleActionInterface* actions = element->actionInterface();
    if (actions == nullptr || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
        ADD_FAILURE() << "\"" << name.toStdString() << "\" (role 0x"
                      << roleName(element->role()).toStdString() << ") offers no press action";
        return false;
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    return true;
}

QStringList AccessibleDriver::describe() const
{
    activate();
    QStringList lines;
    walk(QAccessible::queryAccessibleInterface(&m_window), [&](QAccessibleInterface* element) {
        const QString name = element->text(QAccessible::Name);
        if (!name.isEmpty())
            lines << QStringLiteral("0x%1: %2").arg(roleName(element->role()), name);
        return false;
    });
    return lines;
}

} // namespace corvanta
