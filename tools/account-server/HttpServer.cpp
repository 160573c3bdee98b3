#include "HttpServer.h"

#include "time/Clock.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <microhttpd.h>
#include <optional>
#include <thread>

namespace corvanta::account {

Q_LOGGING_CATEGORY(lcHttp, "corvanta.account.http")

namespace {

std::size_t hashThreadsFor(const HttpServerLimits& limits)
{
    if (limits.hashThreads > 0)
        return limits.hashThreads;
    return std::max(1U, std::thread::hardware_concurrency());
}

/// The 503 answer a refused connection gets before anything is read from it.
std::string serializedRefusal(const HttpResponse& response)
{
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " Service Unavailable\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    return out + "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n"
        + response.body;
}

HttpResponse busy(const HttpService& service)
{
    HttpResponse response = service.errorResponse(503, HttpServer::kBusyMessage);
    response.headers.emplace_back("Retry-After", "1");
    return response;
}

/// A body announced above the limit but below this is read and dropped before 413 is answered: a
/// client still sending would otherwise see the connection reset and lose the answer. Larger ones
/// are answered at once.
constexpr std::size_t kMaxDiscardedBody = std::size_t {1024} * 1024;

/// Two framings (several lengths, or a length and chunked coding) are how requests are smuggled past
/// a proxy that reads the other one: refused, and the connection closed.
bool ambiguousFraming(const HttpRequest& request)
{
    int lengths = 0;
    for (const auto& [name, value] : request.headers)
        lengths += name == "content-length" ? 1 : 0;
    return lengths > 1 || (lengths == 1 && !request.header("transfer-encoding").empty());
}

/// A client address as a trusted proxy names it: only characters of IPv4 and IPv6 addresses.
bool plausibleAddress(std::string_view text)
{
    return !text.empty() && text.size() <= 45 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == ':';
    });
}

} // namespace

/// What the server keeps per connection, from the engine's "started" to its "closed".
struct HttpServer::Connection {
    std::string peerAddress;
};

/// One request from its first line to its completion.
struct HttpServer::Request {
    enum class Stage {
        /// Headers or body still arriving.
        Receiving,
        /// The body grew beyond the limit; the rest is read and dropped, then 413 is answered.
        Oversized,
        /// Suspended while the worker pool runs the deferred work.
        Deferred,
        /// The deferred work is done (or could not be queued): answer on the next call.
        Resumed,
        Answered,
    };
    double startedMs = 0;
    Stage stage = Stage::Receiving;
    HttpRequest request;
    std::size_t headerBytes = 0;
    std::optional<DeferredResponse> deferred;
    bool queued = false;
};

struct HttpServerCallbacks {
    static void* onRequestLine(void* server, const char* /*uri*/, MHD_Connection* /*connection*/)
    {
        auto* request = new HttpServer::Request;
        request->startedMs = static_cast<HttpServer*>(server)->m_clock->monotonicMs();
        return request;
    }

    static MHD_Result onRequest(void* server, MHD_Connection* connection, const char* url, const char* method,
        const char* /*version*/, const char* upload, std::size_t* uploadSize, void** context)
    {
        if (*context == nullptr)
            *context = onRequestLine(server, url, connection);
        const int result = static_cast<HttpServer*>(server)->answer(
            connection, *static_cast<HttpServer::Request*>(*context), url, method, upload, uploadSize);
        return result != 0 ? MHD_YES : MHD_NO;
    }

    static void onCompleted(
        void* server, MHD_Connection* connection, void** context, MHD_RequestTerminationCode /*reason*/)
    {
        delete static_cast<HttpServer::Request*>(*context);
        *context = nullptr;
        // Between requests a kept-alive connection may idle longer than a request may take.
        const auto idle
            = static_cast<unsigned int>(static_cast<HttpServer*>(server)->m_limits.idleTimeout.count());
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, idle);
    }

    static void onConnection(
        void* server, MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code)
    {
        auto* self = static_cast<HttpServer*>(server);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info
                = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            *socketContext = new HttpServer::Connection {
                info != nullptr ? ConnectionGate::addressText(info->client_addr) : std::string()};
            return;
        }
        auto* state = static_cast<HttpServer::Connection*>(*socketContext);
        if (state == nullptr)
            return;
        self->m_gate.release(state->peerAddress);
        delete state;
        *socketContext = nullptr;
    }

    static void onEngineLog(void* server, const char* format, va_list arguments)
    {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        static_cast<HttpServer*>(server)->logEngineMessage(text);
    }

    static MHD_Result collectHeader(void* target, MHD_ValueKind /*kind*/, const char* key,
        std::size_t keySize, const char* value, std::size_t valueSize)
    {
        auto* request = static_cast<HttpServer::Request*>(target);
        std::string name(key, keySize);
        std::transform(name.begin(), name.end(), name.begin(),
            [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        request->headerBytes += keySize + valueSize + 4;
        request->request.headers.emplace_back(
            std::move(name), std::string(value != nullptr ? value : "", valueSize));
        return MHD_YES;
    }
};

HttpServer::HttpServer(HttpService* service, const Clock* clock, HttpServerLimits limits)
    : m_service(service)
    , m_clock(clock)
    , m_limits(limits)
    , m_logLimiter(clock)
    , m_hashPool(hashThreadsFor(limits), hashThreadsFor(limits) * limits.hashQueuePerThread)
    , m_gate(limits.connections, serializedRefusal(busy(*service)),
          [this](int socket, const sockaddr* peer, socklen_t length) { return admit(socket, peer, length); })
{
}

HttpServer::~HttpServer()
{
    m_gate.stop();
    // Every suspended connection waits for its hash job: they must all have resumed before the engine
    // stops, which refuses to stop with connections still suspended.
    m_hashPool.close();
    if (m_daemon != nullptr)
        MHD_stop_daemon(m_daemon);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port)
{
    const auto threads = static_cast<unsigned int>(std::max<std::size_t>(m_limits.requestThreads, 1));
    // The gate applies the connection limits and answers beyond them; the engine's own limits, a little
    // wider, only catch what slips past the gate's count while a connection is being handed over.
    const auto maxConnections = static_cast<unsigned int>(m_limits.connections.maxConnections + threads);
    const auto maxPerClient = static_cast<unsigned int>(m_limits.connections.maxPerClient + threads);
    m_daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC
            | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ERROR_LOG,
        0, nullptr, nullptr, &HttpServerCallbacks::onRequest, this, MHD_OPTION_EXTERNAL_LOGGER,
        &HttpServerCallbacks::onEngineLog, this, MHD_OPTION_THREAD_POOL_SIZE, threads,
        MHD_OPTION_CONNECTION_LIMIT, maxConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, maxPerClient,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, m_limits.connectionMemory, MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned int>(m_limits.requestTimeout.count()), MHD_OPTION_URI_LOG_CALLBACK,
        &HttpServerCallbacks::onRequestLine, this, MHD_OPTION_NOTIFY_COMPLETED,
        &HttpServerCallbacks::onCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
        &HttpServerCallbacks::onConnection, this,
        // Strict: HTTP/1.1 without Host, folded or repeated framing headers are refused, not guessed at.
        MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_END);
    if (m_daemon == nullptr) {
        m_error = QStringLiteral("the HTTP engine could not start");
        return false;
    }
    if (!m_gate.listen(address, port)) {
        m_error = m_gate.errorString();
        return false;
    }
    return true;
}

bool HttpServer::admit(int socket, const sockaddr* peer, socklen_t peerLength)
{
    return MHD_add_connection(m_daemon, socket, peer, peerLength) == MHD_YES;
}

void HttpServer::logEngineMessage(const char* text)
{
    const LogLimiter::Verdict verdict = m_logLimiter.admit(0);
    if (!verdict.write)
        return;
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (verdict.suppressed > 0)
        qCInfo(lcHttp).noquote() << "[account] HTTP engine:" << QString::fromStdString(line) << "(and"
                                 << verdict.suppressed << "more engine messages not logged)";
    else
        qCInfo(lcHttp).noquote() << "[account] HTTP engine:" << QString::fromStdString(line);
}

namespace {

MHD_Result queue(MHD_Connection* connection, const HttpResponse& response)
{
    MHD_Response* reply = MHD_create_response_from_buffer(
        response.body.size(), const_cast<char*>(response.body.data()), MHD_RESPMEM_MUST_COPY);
    if (reply == nullptr)
        return MHD_NO;
    for (const auto& [name, value] : response.headers)
        MHD_add_response_header(reply, name.c_str(), value.c_str());
    const MHD_Result queued
        = MHD_queue_response(connection, static_cast<unsigned int>(response.status), reply);
    MHD_destroy_response(reply);
    return queued;
}

} // namespace

int HttpServer::answer(MHD_Connection* connection, Request& request, const char* url, const char* method,
    const char* upload, std::size_t* uploadSize)
{
    using Stage = Request::Stage;
    if (request.stage == Stage::Answered)
        return MHD_YES;
    const bool late = m_clock->monotonicMs() - request.startedMs
        > static_cast<double>(std::chrono::milliseconds(m_limits.requestTimeout).count());
    if (request.stage == Stage::Receiving && request.request.method.empty())
        return begin(connection, request, url, method);
    if (*uploadSize > 0) {
        // Body bytes cannot be answered while they arrive: a sender past the deadline is cut off, one
        // past the size limit is read to its end and then answered.
        if (late)
            return MHD_NO;
        if (request.stage == Stage::Receiving
            && request.request.body.size() + *uploadSize > m_limits.maxBodyBytes) {
            request.stage = Stage::Oversized;
            request.request.body.clear();
        }
        if (request.stage == Stage::Receiving)
            request.request.body.append(upload, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    if (request.stage == Stage::Oversized) {
        request.stage = Stage::Answered;
        HttpResponse refusal = m_service->errorResponse(413, "请求内容过大");
        // A client that sends what it was told not to is not given the connection for more.
        refusal.headers.emplace_back("Connection", "close");
        return queue(connection, refusal);
    }
    return complete(connection, request);
}

int HttpServer::begin(MHD_Connection* connection, Request& request, const char* url, const char* method)
{
    request.request.method = method;
    request.request.path = url;
    request.headerBytes = request.request.method.size() + request.request.path.size() + 12;
    MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &HttpServerCallbacks::collectHeader, &request);
    const std::string_view forwarded = request.request.header("x-real-ip");
    if (m_limits.behindProxy && plausibleAddress(forwarded)) {
        request.request.clientAddress = forwarded;
    } else {
        const MHD_ConnectionInfo* info
            = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (info != nullptr && info->socket_context != nullptr)
            request.request.clientAddress = static_cast<Connection*>(info->socket_context)->peerAddress;
    }
    // The request has begun: from now on it has the request's time, not the idle connection's.
    MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT,
        static_cast<unsigned int>(m_limits.requestTimeout.count()));

    std::optional<HttpResponse> refusal;
    if (request.headerBytes > m_limits.maxHeaderBytes) {
        refusal = m_service->errorResponse(431, "请求头过大");
    } else if (ambiguousFraming(request.request)) {
        refusal = m_service->errorResponse(400, "请求格式不正确");
        refusal->headers.emplace_back("Connection", "close");
    } else if (m_clock->monotonicMs() - request.startedMs
        > static_cast<double>(std::chrono::milliseconds(m_limits.requestTimeout).count())) {
        refusal = m_service->errorResponse(408, "请求超时，请重试");
    } else if (const std::string_view length = request.request.header("content-length"); !length.empty()) {
        // Refused before a byte of the body is read. The engine has already refused malformed lengths.
        std::size_t declared = 0;
        for (const char c : length) {
            if (c < '0' || c > '9' || declared > kMaxDiscardedBody) {
                declared = kMaxDiscardedBody + 1;
                break;
            }
            declared = declared * 10 + static_cast<std::size_t>(c - '0');
        }
        if (declared > kMaxDiscardedBody)
            refusal = m_service->errorResponse(413, "请求内容过大");
        else if (declared > m_limits.maxBodyBytes)
            request.stage = Request::Stage::Oversized;
    }
    if (!refusal)
        return MHD_YES;
    request.stage = Request::Stage::Answered;
    return queue(connection, *refusal);
}

int HttpServer::complete(MHD_Connection* connection, Request& request)
{
    using Stage = Request::Stage;
    if (request.stage == Stage::Resumed) {
        request.stage = Stage::Answered;
        if (request.queued)
            return queue(connection, request.deferred->finish());
        if (request.deferred->abandoned)
            request.deferred->abandoned();
        return queue(connection, busy(*m_service));
    }
    HttpOutcome outcome = m_service->handle(request.request);
    if (auto* response = std::get_if<HttpResponse>(&outcome)) {
        request.stage = Stage::Answered;
        return queue(connection, *response);
    }
    request.deferred = std::move(std::get<DeferredResponse>(outcome));
    request.stage = Stage::Deferred;
    // Suspended before the job is queued, so a job that finishes at once cannot resume it too early.
    MHD_suspend_connection(connection);
    request.queued = m_hashPool.trySubmit([&request, connection] {
        request.deferred->work();
        request.stage = Stage::Resumed;
        MHD_resume_connection(connection);
    });
    if (!request.queued) {
        request.stage = Stage::Resumed;
        MHD_resume_connection(connection);
    }
    return MHD_YES;
}

} // namespace corvanta::account
