#include "ClientFixture.h"

#include <QJsonArray>
#include <QSslConfiguration>

#include <chrono>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::ClientFixture;
using testing::PendingTask;

const QString kNetwork = QString::fromUtf8(ApiClient::kNetworkFailure);

class ApiClientTest : public ClientFixture { };

TEST_F(ApiClientTest, EnvelopeRules)
{
    struct Case {
        int status;
        QByteArray body;
        bool succeeds;
        QJsonValue data;
        QString message;
    };
    const QJsonValue none(QJsonValue::Undefined);
    const Case cases[] = {
        {200, envelope(0, "ok", R"({"x":1})"), true, QJsonObject {{"x", 1}}, {}},
        {201, envelope(0, "", "[1,2]"), true, QJsonArray({1, 2}), {}},
        {200, "", true, none, {}},
        {204, "", true, none, {}},
        {200, "not json", true, none, {}},
        {200, "null", true, none, {}},
        {200, envelope(3, "手机号已注册"), false, {}, "手机号已注册"},
        {200, envelope(3, ""), false, {}, "请求失败（200）"},
        {200, R"({"code":"0","data":1})", false, {}, "请求失败（200）"},
        {200, R"({"message":"没有代码"})", false, {}, "没有代码"},
        {200, "[]", false, {}, "请求失败（200）"},
        {200, R"({"code":1,"message":42})", false, {}, "请求失败（200）"},
        {500, "", false, {}, "请求失败（500）"},
        {500, "<html>oops</html>", false, {}, "请求失败（500）"},
        {404, envelope(404, "接口不存在"), false, {}, "接口不存在"},
        {400, envelope(0, "参数错误"), false, {}, "参数错误"},
        {403, envelope(0, ""), false, {}, "请求失败（403）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.status).arg(QString::fromUtf8(c.body)).toStdString());
        server.enqueue(ScriptedResponse::json(c.status, c.body));
        const auto call = finished(PendingTask(client->get(QStringLiteral("/api/v1/me"))));
        if (c.succeeds) {
            ASSERT_TRUE(call.state().value.has_value());
            EXPECT_EQ(*call.state().value, c.data);
        } else {
            ASSERT_TRUE(call.state().error.has_value());
            EXPECT_EQ(call.state().error->status(), c.status);
            EXPECT_EQ(call.state().error->message(), c.message);
        }
    }
}

TEST_F(ApiClientTest, HeadersBodiesAndTheTokenReadAtCallTime)
{
    server.setHandler(
        [](const RecordedRequest&) { return ScriptedResponse::json(200, R"({"code":0,"data":null})"); });
    finished(PendingTask(client->post(QStringLiteral("/api/v1/auth/logout"))));
    tokens.save(QStringLiteral("access-1"), QStringLiteral("refresh-1"));
    finished(PendingTask(client->patch(QStringLiteral("/api/v1/me"), QJsonObject {{"nickname", "小科"}})));
    finished(PendingTask(client->get(QStringLiteral("/api/v1/me"))));
    finished(PendingTask(client->deleteRequest(QStringLiteral("/api/v1/x"))));
    ApiRequestOptions own {"PUT", {{"Content-Type", "text/plain"}, {"X-Trace", "7"}}, QByteArray("raw")};
    finished(PendingTask(client->apiRequest(QStringLiteral("/api/v1/raw"), own)));

    const auto& requests = server.requests();
    ASSERT_EQ(requests.size(), 5U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/v1/auth/logout");
    EXPECT_EQ(requests[0].body, "{}");
    EXPECT_EQ(requests[0].headers.value("content-type"), "application/json");
    EXPECT_EQ(requests[0].headers.value("accept"), "application/json");
    EXPECT_FALSE(requests[0].headers.contains("authorization"));
    EXPECT_EQ(requests[1].method, "PATCH");
    EXPECT_EQ(requests[1].body, R"({"nickname":"小科"})");
    EXPECT_EQ(requests[1].headers.value("authorization"), "Bearer access-1");
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_FALSE(requests[2].headers.contains("content-type"));
    EXPECT_EQ(requests[3].method, "DELETE");
    EXPECT_TRUE(requests[3].body.isEmpty());
    EXPECT_EQ(requests[4].headers.value("content-type"), "text/plain");
    EXPECT_EQ(requests[4].headers.value("x-trace"), "7");
    EXPECT_EQ(requests[4].body, "raw");
}

TEST_F(ApiClientTest, A401OnAnyEndpointClearsBothTokensAndNothingElseDoes)
{
    struct Case {
        int status;
        bool network;
        bool clears;
    };
    const Case cases[] = {{401, false, true}, {403, false, false}, {500, false, false}, {0, true, false}};
    const char* paths[]
        = {"/api/v1/auth/register", "/api/v1/auth/login", "/api/v1/auth/logout", "/api/v1/me"};
    for (const auto& c : cases) {
        for (const char* path : paths) {
            SCOPED_TRACE(std::string(path) + " " + std::to_string(c.status));
            tokens.save(QStringLiteral("a"), QStringLiteral("r"));
            if (c.network)
                enqueueClosedConnection();
            else
                server.enqueue(ScriptedResponse::json(c.status, envelope(c.status, "")));
            const auto call = finished(PendingTask(client->post(QString::fromLatin1(path))));
            ASSERT_TRUE(call.state().error.has_value());
            EXPECT_EQ(call.state().error->status(), c.status);
            EXPECT_EQ(tokens.read(QString::fromLatin1(TokenStorage::kAccessTokenKey)).isEmpty(), c.clears);
            EXPECT_EQ(tokens.read(QString::fromLatin1(TokenStorage::kRefreshTokenKey)).isEmpty(), c.clears);
            EXPECT_EQ(keychain->accessToken.isEmpty(), c.clears);
        }
    }
}

TEST_F(ApiClientTest, FaultsEndInTheNetworkMessage)
{
    using Mode = ScriptedResponse::Mode;
    ScriptedResponse stall = ScriptedResponse::withMode(Mode::Stall);
    ScriptedResponse drip = ScriptedResponse::json(200, envelope(0, "ok", QByteArray(4000, '1')));
    drip.mode = Mode::Drip;
    drip.dripInterval = 20ms;
    ScriptedResponse endless = ScriptedResponse::withMode(Mode::Endless);
    ScriptedResponse bigBody
        = ScriptedResponse::json(200, "{\"code\":0,\"data\":\"" + QByteArray(2 * 1024 * 1024, 'a') + "\"}");
    ScriptedResponse slowHeaders = ScriptedResponse::json(200, envelope(0, "ok"));
    slowHeaders.delay = 60s;

    struct Case {
        const char* name;
        ScriptedResponse response;
        bool needsDeadline;
    };
    const Case cases[] = {
        {"stall", stall, true},
        {"one byte at a time", drip, true},
        {"headers never come", slowHeaders, true},
        {"endless body", endless, false},
        {"body over the cap", bigBody, false},
        {"closed before answering", ScriptedResponse::withMode(Mode::CloseEarly), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.response.mode == Mode::CloseEarly)
            enqueueClosedConnection();
        else
            server.enqueue(c.response);
        const auto before = server.requests().size();
        PendingTask call(client->get(QStringLiteral("/api/v1/me")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() > before; }, 5000));
        if (c.needsDeadline) {
            QTest::qWait(100);
            time.advance(14'999ms);
            QTest::qWait(50);
            EXPECT_FALSE(call.done()) << "ended before the deadline";
            time.advance(1ms);
        }
        ASSERT_TRUE(call.finish());
        ASSERT_TRUE(call.state().error.has_value());
        EXPECT_EQ(call.state().error->status(), 0);
        EXPECT_EQ(call.state().error->message(), kNetwork);
    }
    // The client let go of every hostile connection.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.openConnections() == 0; }, 5000))
        << server.openConnections();
}

TEST_F(ApiClientTest, UnreachableServicesEndInTheNetworkMessage)
{
    QString refused;
    {
        ScriptedHttpServer closed;
        ASSERT_TRUE(closed.listen());
        refused = closed.baseUrl().toString();
    }
    const QString bases[] = {refused, QStringLiteral("https://unknown-host.invalid")};
    for (const auto& base : bases) {
        SCOPED_TRACE(base.toStdString());
        makeClient(base);
        const auto call = finished(PendingTask(client->get(QStringLiteral("/api/v1/me"))));
        ASSERT_TRUE(call.state().error.has_value());
        EXPECT_EQ(call.state().error->status(), 0);
        EXPECT_EQ(call.state().error->message(), kNetwork);
    }
}

TEST_F(ApiClientTest, RedirectsStayWithinTheServiceOrigin)
{
    ScriptedHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    tokens.save(QStringLiteral("secret-access"), QStringLiteral("secret-refresh"));

    QUrl same = server.baseUrl();
    same.setPath(QStringLiteral("/api/v1/moved"));
    server.enqueue(ScriptedResponse::redirect(same, 307));
    server.enqueue(ScriptedResponse::json(200, envelope(0, "ok", "7")));
    const auto followed = finished(PendingTask(client->get(QStringLiteral("/api/v1/me"))));
    ASSERT_TRUE(followed.state().value.has_value());
    EXPECT_EQ(*followed.state().value, QJsonValue(7));
    ASSERT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(server.requests()[1].target, "/api/v1/moved");

    // "localhost" is another origin than "127.0.0.1", although the same machine.
    const QUrl otherHosts[] = {QUrl(QStringLiteral("http://localhost:%1/steal").arg(elsewhere.port())),
        QUrl(QStringLiteral("http://127.0.0.1:%1/steal").arg(elsewhere.port()))};
    for (const auto& target : otherHosts) {
        SCOPED_TRACE(target.toString().toStdString());
        server.enqueue(ScriptedResponse::redirect(target));
        const auto refused = finished(PendingTask(client->get(QStringLiteral("/api/v1/me"))));
        ASSERT_TRUE(refused.state().error.has_value());
        EXPECT_EQ(refused.state().error->message(), QStringLiteral("请求失败（302）"));
    }
    QTest::qWait(100);
    EXPECT_TRUE(elsewhere.requests().empty()) << "credentials were sent to another host";
    EXPECT_EQ(
        tokens.read(QString::fromLatin1(TokenStorage::kAccessTokenKey)), QStringLiteral("secret-access"));
}

TEST_F(ApiClientTest, BaseAddressRules)
{
    struct Case {
        const char* base;
        const char* problem;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/", nullptr},
        {"http://localhost:8080", nullptr},
        {"http://[::1]:8080", nullptr},
        {"http://127.1.2.3", nullptr},
        {"https://account.example.com/prefix", nullptr},
        {"http://account.example.com", ApiClient::kInsecureAddress},
        {"http://192.168.1.10:8080", ApiClient::kInsecureAddress},
        {"ftp://127.0.0.1", ApiClient::kInvalidAddress},
        {"https://user:password@account.example.com", ApiClient::kInvalidAddress},
        {"https://", ApiClient::kInvalidAddress},
        {"", ApiClient::kInvalidAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        makeClient(QString::fromUtf8(c.base));
        EXPECT_EQ(client->addressProblem(), c.problem ? QString::fromUtf8(c.problem) : QString());
        if (!c.problem)
            continue;
        const auto call = finished(PendingTask(client->get(QStringLiteral("/api/v1/me"))));
        ASSERT_TRUE(call.state().error.has_value());
        EXPECT_EQ(call.state().error->status(), 0);
        EXPECT_EQ(call.state().error->message(), QString::fromUtf8(c.problem));
    }
    makeClient(QStringLiteral("http://127.0.0.1:8080///"));
    EXPECT_EQ(client->baseAddress(), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_TRUE(server.requests().empty());
}

TEST(ApiBaseAddressTest, OptionBeatsEnvironmentBeatsBuild)
{
    const auto built = QStringLiteral("http://127.0.0.1:8080");
    EXPECT_EQ(ApiClient::chooseBaseAddress(built, {}, {}), built);
    EXPECT_EQ(ApiClient::chooseBaseAddress(built, QStringLiteral("https://env"), {}),
        QStringLiteral("https://env"));
    EXPECT_EQ(
        ApiClient::chooseBaseAddress(built, QStringLiteral("https://env"), QStringLiteral(" https://cli ")),
        QStringLiteral("https://cli"));
    EXPECT_EQ(ApiClient::chooseBaseAddress(built, QStringLiteral("  "), {}), built);
}

TEST(ApiClientTlsTest, TalksHttpsToATrustedServiceOnly)
{
    ScriptedHttpServer server;
    if (!server.listenTls())
        GTEST_FAIL() << "could not make a test certificate (openssl)";
    server.setHandler(
        [](const RecordedRequest&) { return ScriptedResponse::json(200, R"({"code":0,"data":"tls"})"); });
    VirtualTime time;
    TokenStorage tokens(std::make_unique<MemorySecretStore>());
    ApiClient client(ApiClient::Options {server.baseUrl().toString()}, tokens, time);

    const auto untrusted = PendingTask(client.get(QStringLiteral("/api/v1/me")));
    ASSERT_TRUE(untrusted.finish());
    ASSERT_TRUE(untrusted.state().error.has_value());
    EXPECT_EQ(untrusted.state().error->message(), kNetwork);

    auto configuration = QSslConfiguration::defaultConfiguration();
    const auto original = configuration;
    configuration.addCaCertificate(server.certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
    ApiClient trusting(ApiClient::Options {server.baseUrl().toString()}, tokens, time);
    const auto trusted = PendingTask(trusting.get(QStringLiteral("/api/v1/me")));
    ASSERT_TRUE(trusted.finish());
    QSslConfiguration::setDefaultConfiguration(original);
    ASSERT_TRUE(trusted.state().value.has_value()) << trusted.state().error->message().toStdString();
    EXPECT_EQ(*trusted.state().value, QJsonValue(QStringLiteral("tls")));
}

} // namespace
} // namespace corvanta
