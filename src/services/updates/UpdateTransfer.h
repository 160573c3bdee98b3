#pragma once

#include <QByteArrayView>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace corvanta {

class Delay;

/// One HTTPS GET of the release channel, streamed to a sink, that cannot hang or be steered elsewhere:
/// plain HTTP and redirects to it are refused, only status 200 is read, and watchdogs on the injected
/// delay abort it at the overall limit and when it stalls. Failures throw std::runtime_error with a
/// user-facing Chinese message.
class UpdateTransfer : public QObject {
    Q_OBJECT

public:
    struct Limits {
        std::chrono::milliseconds overall {15000};
        /// Every window must bring stallMinimumBytes, or the rest of the expected body when less.
        std::optional<std::chrono::milliseconds> stallWindow;
        std::int64_t stallMinimumBytes = 1024;
        /// Size the body should have, when known; only used to judge a stall near the end.
        std::optional<std::int64_t> expectedBytes;
    };
    /// Receives the body piece by piece; throwing stops the transfer with that failure.
    using Sink = std::function<void(QByteArrayView)>;

    static constexpr const char* kInsecureUrlMessage = "更新地址必须是无凭据的 HTTPS 地址，已拒绝。";
    static constexpr const char* kInsecureRedirectMessage = "更新服务器把请求转到了不安全的地址，已拒绝。";
    static constexpr const char* kTimeoutMessage = "连接更新服务器超时，请稍后重试。";
    static constexpr const char* kStallMessage = "更新下载停滞或过慢，已取消。";
    static constexpr const char* kCancelledMessage = "更新操作已取消。";
    static constexpr const char* kConnectionMessage = "无法连接更新服务器，请检查网络后重试。";
    static constexpr const char* kTlsMessage = "无法与更新服务器建立安全连接，已拒绝。";

    /// `network` and `delay` must outlive the transfer; every request trusts the system's certificate
    /// authorities and `extraCaCertificates`. The TLS library is loaded at the first request, not here:
    /// the application builds its transfer at start-up.
    UpdateTransfer(QNetworkAccessManager& network, Delay& delay, QList<QSslCertificate> extraCaCertificates,
        QObject* parent = nullptr);
    ~UpdateTransfer() override;

    QCoro::Task<void> fetch(QUrl url, Limits limits, Sink sink);
    /// Aborts the running fetch, which then fails with kCancelledMessage.
    void cancel();

private:
    struct Run;

    QCoro::Task<> watchOverall(
        QPointer<UpdateTransfer> self, std::shared_ptr<Run> run, std::chrono::milliseconds limit);
    QCoro::Task<> watchStall(QPointer<UpdateTransfer> self, std::shared_ptr<Run> run, Limits limits);

    QNetworkAccessManager& m_network;
    Delay& m_delay;
    QList<QSslCertificate> m_extraCaCertificates;
    std::optional<QSslConfiguration> m_tls;
    std::shared_ptr<Run> m_running;
};

} // namespace corvanta
