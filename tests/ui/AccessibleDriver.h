#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

#include <optional>

class QWindow;

namespace corvanta {

/// Drives a window the way assistive technology and end-to-end checks do: through the accessibility
/// tree, finding controls by the text a user reads and pressing them with their accessible action.
/// Only what is shown counts: invisible elements are skipped.
class AccessibleDriver {
public:
    explicit AccessibleDriver(QWindow& window);

    /// The first shown element with this name (and role, when given), in tree order; nullptr if none.
    [[nodiscard]] QAccessibleInterface* find(
        const QString& name, std::optional<QAccessible::Role> role = std::nullopt) const;
    /// Whether such an element is shown.
    [[nodiscard]] bool has(const QString& name, std::optional<QAccessible::Role> role = std::nullopt) const
    {
        return find(name, role) != nullptr;
    }
    /// Presses the element through its accessible press action. Adds a test failure (listing what the
    /// tree holds) and returns false when it is not shown, disabled or offers no press action.
    bool press(const QString& name, std::optional<QAccessible::Role> role = std::nullopt) const;
    /// "role: name" of every shown, named element, for failure messages.
    [[nodiscard]] QStringList describe() const;

private:
    QWindow& m_window;
};

} // namespace corvanta
