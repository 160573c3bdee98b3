#pragma once

#include "app/RouteTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace corvanta {

class ApplicationBootstrap;

/// Navigation over the route table with one guard: every navigation, the first one included, waits for
/// the start-up sequence. A newer navigation supersedes one that is still waiting; after a failed start-up
/// no navigation completes.
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasRoute READ hasRoute NOTIFY routeChanged)
    Q_PROPERTY(QString path READ path NOTIFY routeChanged)
    Q_PROPERTY(QString fullPath READ fullPath NOTIFY routeChanged)
    Q_PROPERTY(QString page READ page NOTIFY routeChanged)
    Q_PROPERTY(QString title READ title NOTIFY routeChanged)
    Q_PROPERTY(bool hideChrome READ hideChrome NOTIFY routeChanged)
    Q_PROPERTY(bool trainingLayout READ trainingLayout NOTIFY routeChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY routeChanged)
    Q_PROPERTY(bool navigationPending READ navigationPending NOTIFY navigationPendingChanged)

public:
    explicit Router(ApplicationBootstrap& bootstrap, QObject* parent = nullptr);

    Q_INVOKABLE void push(const QString& address);
    Q_INVOKABLE void replace(const QString& address);
    /// Goes one entry back in this run's history; does nothing on the first entry.
    Q_INVOKABLE void back();
    /// A sub-page's "返回": one entry back when there is one, otherwise to `fallback`, its parent page
    /// (a page opened first, by its address, has nothing behind it).
    Q_INVOKABLE void backOr(const QString& fallback);
    Q_INVOKABLE QString param(const QString& name) const { return m_current.params.value(name); }
    Q_INVOKABLE QString queryValue(const QString& name) const { return m_current.query.value(name); }

    [[nodiscard]] const RouteLocation& current() const { return m_current; }
    [[nodiscard]] bool hasRoute() const { return m_hasRoute; }
    [[nodiscard]] QString path() const { return m_current.path; }
    [[nodiscard]] QString fullPath() const { return m_current.fullPath; }
    [[nodiscard]] QString page() const { return m_current.page; }
    [[nodiscard]] QString title() const { return m_current.title; }
    [[nodiscard]] bool hideChrome() const { return m_current.meta.hideChrome; }
    [[nodiscard]] bool trainingLayout() const { return m_current.meta.trainingLayout; }
    [[nodiscard]] bool canGoBack() const { return m_historyIndex > 0; }
    [[nodiscard]] bool navigationPending() const { return m_pendingId != 0; }

signals:
    void routeChanged();
    /// Emitted after every completed navigation, also when the page stays the same.
    void navigated(const QString& fullPath);
    void navigationPendingChanged();

private:
    enum class Mode { Push, Replace, Traverse };
    void navigate(const QString& address, Mode mode, int historyTarget);
    void commit(const RouteLocation& location, Mode mode, int historyTarget);

    ApplicationBootstrap& m_bootstrap;
    RouteLocation m_current;
    bool m_hasRoute = false;
    QStringList m_history;
    int m_historyIndex = -1;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_pendingId = 0;
};

} // namespace corvanta
