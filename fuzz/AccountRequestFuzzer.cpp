// Fuzz target for the account service's own request handling, after the HTTP engine has read a request:
// routing, the JSON body, its fields and rules, the bearer header, the throttle and the store.
//
// The input is "METHOD\nPATH\nAUTHORIZATION\nBODY". Besides crashes it checks that every answer, deferred
// ones included, is the envelope {code, message, data} with a status the service uses, code 0 exactly
// for 200 and the status otherwise.
#include "AccountApi.h"
#include "FuzzCheck.h"
#include "SqlAccountStore.h"
#include "time/VirtualTime.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

using namespace corvanta;
using namespace corvanta::account;
using corvanta::fuzz::require;

namespace {

struct Service {
    Service()
    {
        DatabaseUrl url;
        url.database = QStringLiteral(":memory:");
        store = SqlAccountStore::open(url);
        AccountApiConfig config;
        config.passwordCost = PasswordHasher::minimalCost();
        api = std::make_unique<AccountApi>(store.get(), &time, config);
    }
    VirtualTime time;
    std::unique_ptr<SqlAccountStore> store;
    std::unique_ptr<AccountApi> api;
};

Service& service()
{
    static int argc = 1;
    static char name[] = "fuzz_account_request";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static Service instance;
    return instance;
}

std::string_view nextLine(std::string_view& input)
{
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

void checkEnvelope(const HttpResponse& response)
{
    static const std::set<int> kStatuses {200, 400, 401, 404, 405, 409, 429, 500};
    require(kStatuses.contains(response.status), "unexpected status");
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    require(body.is_object() && body.contains("data") && body.value("message", std::string()).size() > 0,
        "answer is not an envelope");
    require(body["code"].is_number_integer(), "code is not a number");
    const int code = body["code"].get<int>();
    require(response.status == 200 ? code == 0 : code == response.status, "code disagrees with the status");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    HttpRequest request;
    request.method = nextLine(input);
    request.path = nextLine(input);
    const std::string_view authorization = nextLine(input);
    if (!authorization.empty())
        request.headers.emplace_back("authorization", std::string(authorization));
    request.body = input;
    request.clientAddress = "127.0.0.1";

    HttpOutcome outcome = service().api->handle(request);
    if (auto* deferred = std::get_if<DeferredResponse>(&outcome)) {
        deferred->work();
        checkEnvelope(deferred->finish());
    } else {
        checkEnvelope(std::get<HttpResponse>(outcome));
    }
    return 0;
}
