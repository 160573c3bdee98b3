/*
 * Maps address strings to route records from a fixed, ordered table. resolve strips a leading '#',
 * any later fragment and the query, normalises the path, then scans records() in order with match
 * and takes the first hit. A hit with a redirect replaces the path and restarts the scan, keeping
 * the original query; a hit without one becomes the RouteLocation with decoded params and query.
 * The catch-all record is last and matches every path, so each scan ends in a return or a
 * redirect.
 */
#include "app/RouteTable.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace corvanta {

namespace {

// Recognised by exact string comparison in match, not parsed as a pattern; its pathMatch param is
// the whole path minus the leading slash.
constexpr auto kCatchAll = "/:pathMatch(.*)*";
// Redirect chains are one step long in the table; the bound only protects against a future typo.
constexpr int kMaxRedirects = 8;

QString decodeComponent(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList segmentsOf(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Compares segment by segment, so pattern and path need equal segment counts; ':name' segments
// capture the decoded path segment, and literal ones must equal it ignoring case, so
// '/Mine/History' matches '/mine/history'.
std::optional<QMap<QString, QString>> match(const RouteRecord& record, const QString& path)
{
    if (record.pattern == QLatin1String(kCatchAll))
        return QMap<QString, QString> {{QStringLiteral("pathMatch"), path.mid(1)}};
    const auto patternSegments = segmentsOf(record.pattern);
    const auto pathSegments = segmentsOf(path);
    if (patternSegments.size() != pathSegments.size())
        return std::nullopt;
    QMap<QString, QString> params;
    for (qsizetype i = 0; i < patternSegments.size(); ++i) {
        const auto& expected = patternSegments[i];
        if (expected.startsWith(QLatin1Char(':'))) {
            params.insert(expected.mid(1), decodeComponent(pathSegments[i]));
        } else if (expected.compare(decodeComponent(pathSegments[i]), Qt::CaseInsensitive) != 0) {
            return std::nullopt;
        }
    }
    return params;
}

// Example: 'devices//' becomes '/devices' and an empty string becomes '/'; matching skips empty
// segments anyway, so this only shapes the path and fullPath that locations carry.
QString normalisedPath(QString path)
{
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // "/devices/" and "/devices" are the same page; only the root keeps its slash.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

const std::vector<RouteRecord>& RouteTable::records()
{
    // Built once on first call; order matters because resolve takes the first match, and the
    // catch-all must stay last or it would shadow every record after it.
    static const std::vector<RouteRecord> kRecords = [] {
        const RouteMeta immersive {true, false};
        const RouteMeta training {true, true};
        const auto home = QString::fromLatin1(kHomePath);
        return std::vector<RouteRecord> {
            {QStringLiteral("/"), {}, {}, {}, home},
            {QStringLiteral("/devices"), QStringLiteral("DeviceView"), QStringLiteral("设备"), {}, {}},
            {QStringLiteral("/games"), QStringLiteral("GameSelectView"), QStringLiteral("训练"), {}, {}},
            {QStringLiteral("/courses"), QStringLiteral("CoursesHomeView"), QStringLiteral("课程"), {}, {}},
            {QStringLiteral("/courses/:courseId"), QStringLiteral("CourseDetailView"),
                QStringLiteral("课程详情"), {}, {}},
            {QStringLiteral("/mall"), QStringLiteral("MallHomeView"), QStringLiteral("商城"), {}, {}},
            {QStringLiteral("/mall/product/:productId"), QStringLiteral("ProductDetailView"),
                QStringLiteral("商品详情"), {}, {}},
            {QStringLiteral("/mine"), QStringLiteral("MineHomeView"), QStringLiteral("我的"), {}, {}},
            {QStringLiteral("/mine/orders"), QStringLiteral("OrdersView"), QStringLiteral("我的订单"), {},
                {}},
            {QStringLiteral("/mine/disclaimer"), QStringLiteral("DisclaimerView"), QStringLiteral("免责声明"),
                {}, {}},
            {QStringLiteral("/auth/login"), QStringLiteral("LoginView"), QStringLiteral("登录"), immersive,
                {}},
            {QStringLiteral("/auth/register"), QStringLiteral("RegisterView"), QStringLiteral("注册"),
                immersive, {}},
            {QStringLiteral("/mine/history"), QStringLiteral("HistoryView"), QStringLiteral("训练历史"), {},
                {}},
            {QStringLiteral("/mine/progress"), QStringLiteral("ProgressView"), QStringLiteral("训练进展"), {},
                {}},
            {QStringLiteral("/mine/settings"), QStringLiteral("SettingsView"), QStringLiteral("设置"), {},
                {}},
            {QStringLiteral("/mine/settings/debug"), QStringLiteral("DeveloperDebugView"),
                QStringLiteral("开发者调试"), {}, {}},
            {QStringLiteral("/calibration"), QStringLiteral("RomCalibrationView"),
                QStringLiteral("个人活动范围测量"), {}, {}},
            {QStringLiteral("/training/:gameId"), QStringLiteral("TrainingView"), QStringLiteral("训练中"),
                training, {}},
            {QStringLiteral("/result"), QStringLiteral("ResultView"), QStringLiteral("训练结果"), immersive,
                {}},
            {QStringLiteral("/setup"), {}, {}, {}, home},
            {QStringLiteral("/device"), {}, {}, {}, home},
            {QString::fromLatin1(kCatchAll), {}, {}, {}, home},
        };
    }();
    return kRecords;
}

RouteLocation RouteTable::resolve(const QString& address)
{
    QString text = address.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    // A fragment after the route belongs to the page, not to the route.
    if (const auto hash = text.indexOf(QLatin1Char('#')); hash >= 0)
        text.truncate(hash);
    QString queryText;
    // Only the first '?' splits; the raw query text is kept for fullPath and parsed later.
    if (const auto mark = text.indexOf(QLatin1Char('?')); mark >= 0) {
        queryText = text.mid(mark + 1);
        text.truncate(mark);
    }
    QString path = normalisedPath(text);

    // Each pass rescans the table from the top for the current path, and a redirect breaks out of
    // the inner loop to start the next pass. Example: '/setup?x=1' redirects to '/devices' on pass
    // 0 and resolves on pass 1 with fullPath '/devices?x=1'.
    for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
        for (const auto& record : records()) {
            auto params = match(record, path);
            if (!params)
                continue;
            if (!record.redirect.isEmpty()) {
                path = record.redirect;
                break;
            }
            RouteLocation location;
            location.path = path;
            location.page = record.page;
            location.title = record.title;
            location.meta = record.meta;
            // Parameters come from the record that finally matched, not from any redirecting one.
            location.params = *params;
            const QUrlQuery query(queryText);
            // Fully decoded items go into a QMap, so a repeated key keeps its last value.
            for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
                location.query.insert(key, value);
            // fullPath keeps the query as given, still percent-encoded, while query holds decoded
            // values.
            location.fullPath = queryText.isEmpty() ? path : path + QLatin1Char('?') + queryText;
            return location;
        }
    }
    // Only reachable if the table ever redirects in a circle; land on the home page instead of hanging.
    const auto& home = records()[1];
    return {home.pattern, home.pattern, home.page, home.title, home.meta, {}, {}};
}

} // namespace corvanta
