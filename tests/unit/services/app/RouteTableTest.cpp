/*
 * Tests RouteTable::resolve, which maps an address to a path, a page and meta flags. One
 * parameterised table covers each route, including redirects, trailing slashes, a leading hash and
 * addresses that match nothing. The other tests check decoded params and query, and the order of
 * the route records.
 */
#include "app/RouteTable.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

struct RouteCase {
    const char* address;
    const char* path;
    const char* page;
    bool hideChrome;
    bool trainingLayout;
};

class RouteTableResolve : public testing::TestWithParam<RouteCase> { };

TEST_P(RouteTableResolve, LandsOnPageWithMeta)
{
    const auto& expected = GetParam();
    const auto location = RouteTable::resolve(QString::fromUtf8(expected.address));
    EXPECT_EQ(location.path, QString::fromUtf8(expected.path));
    EXPECT_EQ(location.page, QString::fromUtf8(expected.page));
    EXPECT_EQ(location.meta.hideChrome, expected.hideChrome);
    EXPECT_EQ(location.meta.trainingLayout, expected.trainingLayout);
    // Every resolved location carries a non-empty title.
    EXPECT_FALSE(location.title.isEmpty());
}

// Empty, unknown, redirected and over-long addresses land on /devices, and so does bare /training
// with no game. "#/games" shows the leading hash is dropped. Only the auth pages, the result page
// and a training game hide the chrome, and only a training game uses the training layout.
INSTANTIATE_TEST_SUITE_P(EveryRoute, RouteTableResolve,
    testing::Values(RouteCase {"/", "/devices", "DeviceView", false, false},
        RouteCase {"", "/devices", "DeviceView", false, false},
        RouteCase {"/setup", "/devices", "DeviceView", false, false},
        RouteCase {"/device", "/devices", "DeviceView", false, false},
        RouteCase {"/nothing/here", "/devices", "DeviceView", false, false},
        RouteCase {"/devices/extra", "/devices", "DeviceView", false, false},
        RouteCase {"/devices", "/devices", "DeviceView", false, false},
        RouteCase {"/devices/", "/devices", "DeviceView", false, false},
        RouteCase {"#/games", "/games", "GameSelectView", false, false},
        RouteCase {"/courses", "/courses", "CoursesHomeView", false, false},
        RouteCase {"/courses/c-12", "/courses/c-12", "CourseDetailView", false, false},
        RouteCase {"/mall", "/mall", "MallHomeView", false, false},
        RouteCase {"/mall/product/p1", "/mall/product/p1", "ProductDetailView", false, false},
        RouteCase {"/mine", "/mine", "MineHomeView", false, false},
        RouteCase {"/mine/orders", "/mine/orders", "OrdersView", false, false},
        RouteCase {"/mine/disclaimer", "/mine/disclaimer", "DisclaimerView", false, false},
        RouteCase {"/auth/login", "/auth/login", "LoginView", true, false},
        RouteCase {"/auth/register", "/auth/register", "RegisterView", true, false},
        RouteCase {"/mine/history", "/mine/history", "HistoryView", false, false},
        RouteCase {"/mine/progress", "/mine/progress", "ProgressView", false, false},
        RouteCase {"/mine/settings", "/mine/settings", "SettingsView", false, false},
        RouteCase {"/mine/settings/debug", "/mine/settings/debug", "DeveloperDebugView", false, false},
        RouteCase {"/calibration", "/calibration", "RomCalibrationView", false, false},
        RouteCase {"/training/kart-racing", "/training/kart-racing", "TrainingView", true, true},
        RouteCase {"/training", "/devices", "DeviceView", false, false},
        RouteCase {"/result", "/result", "ResultView", true, false}));

TEST(RouteTable, KeepsParamsAndQueryDecoded)
{
    const auto calibration
        = RouteTable::resolve(QStringLiteral("/calibration?return=%2Ftraining%2Fkart-racing"));
    // The query map holds the decoded value, while fullPath keeps the address encoded as it was
    // given.
    EXPECT_EQ(calibration.query.value(QStringLiteral("return")), QStringLiteral("/training/kart-racing"));
    EXPECT_EQ(calibration.fullPath, QStringLiteral("/calibration?return=%2Ftraining%2Fkart-racing"));

    const auto product = RouteTable::resolve(QStringLiteral("/mall/product/%E6%89%8B%E7%8E%AF"));
    // The percent-encoded UTF-8 segment is decoded into the productId param.
    EXPECT_EQ(product.params.value(QStringLiteral("productId")), QStringLiteral("手环"));

    const auto redirected = RouteTable::resolve(QStringLiteral("/setup?source=old"));
    // The redirect from /setup keeps the original query string.
    EXPECT_EQ(redirected.fullPath, QStringLiteral("/devices?source=old"));
}

TEST(RouteTable, TableOrderPutsRedirectsAndCatchAllLast)
{
    const auto& records = RouteTable::records();
    // Exactly 22 records: "/" comes first and the catch-all pattern comes last.
    ASSERT_EQ(records.size(), 22U);
    EXPECT_EQ(records.front().pattern, QStringLiteral("/"));
    EXPECT_EQ(records.back().pattern, QStringLiteral("/:pathMatch(.*)*"));
    for (const auto& record : records)
        EXPECT_NE(record.redirect.isEmpty(), record.page.isEmpty()) << record.pattern.toStdString();
}

} // namespace
} // namespace corvanta
