#pragma once

#include <QMap>
#include <QString>

#include <vector>

namespace corvanta {

struct RouteMeta {
    /// Immersive page: no tab bar, no device status pill, no connection toast.
    bool hideChrome = false;
    /// The running training screen (native training layout on hosts that have one).
    bool trainingLayout = false;

    friend bool operator==(const RouteMeta&, const RouteMeta&) = default;
};

/// One entry of the route table. A record with a redirect has no page.
struct RouteRecord {
    /// Path pattern: literal segments, ":name" for one segment, "/:pathMatch(.*)*" for everything.
    QString pattern;
    /// Name of the page component, for example "DeviceView".
    QString page;
    /// Heading of the page, shown by pages that have no content of their own yet.
    QString title;
    RouteMeta meta;
    QString redirect;
};

/// Where a navigation lands after redirects.
struct RouteLocation {
    QString path;
    /// Path followed by "?" and the query when there is one.
    QString fullPath;
    QString page;
    QString title;
    RouteMeta meta;
    QMap<QString, QString> params;
    QMap<QString, QString> query;
};

/// The application's route table, in matching order: the first matching record wins.
class RouteTable {
public:
    static constexpr const char* kHomePath = "/devices";

    [[nodiscard]] static const std::vector<RouteRecord>& records();

    /// Resolves an address ("/mine/history", "/calibration?source=setup", "#/result") to its page,
    /// following redirects. Every address resolves: unknown paths land on the device page.
    [[nodiscard]] static RouteLocation resolve(const QString& address);
};

} // namespace corvanta
