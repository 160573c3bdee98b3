/*
 * Declares the personal page's view model. Its properties form three groups, each tied to one
 * signal: account, overview and pending count. The footer and the entry list are constant.
 */
#pragma once

#include "MineEntryListModel.h"
#include "account/TrainingOverview.h"
#include "records/HistoryFormat.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace corvanta {

class AuthStore;
class Clock;
class ReportService;
class Router;
class TrainingRecordStore;

/// The personal page ("/mine"): the account in both states, the local training overview, the pending
/// report count, the entries to the secondary pages and the footer. Every text that depends on state is
/// made here.
class MineHomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY accountChanged)
    Q_PROPERTY(QString statusTag READ statusTag NOTIFY accountChanged)
    Q_PROPERTY(QString nameTag READ nameTag NOTIFY accountChanged)
    Q_PROPERTY(QString heroNote READ heroNote NOTIFY accountChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY accountChanged)
    Q_PROPERTY(QString phoneLine READ phoneLine NOTIFY accountChanged)
    Q_PROPERTY(QString keychainNote READ keychainNote NOTIFY accountChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY overviewChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY overviewChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY overviewChanged)
    Q_PROPERTY(QString todayText READ todayText NOTIFY overviewChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY overviewChanged)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY pendingChanged)
    Q_PROPERTY(QString footerText READ footerText CONSTANT)
    Q_PROPERTY(corvanta::MineEntryListModel* entries READ entries CONSTANT)

public:
    // keychainNote shows this only while the auth store keeps the session for this run alone.
    static constexpr const char* kSessionOnlyNote = "本机未提供系统钥匙串，登录状态仅在本次运行中保留。";

    // Non-owning pointers to the services. All five must be set, since the model dereferences each
    // without a check.
    struct Parts {
        AuthStore* auth = nullptr;
        TrainingRecordStore* records = nullptr;
        ReportService* reports = nullptr;
        Router* router = nullptr;
        Clock* clock = nullptr;
    };

    explicit MineHomeViewModel(Parts parts, QObject* parent = nullptr);

    /// The page was opened: takes the session from the token storage, loads the profile without waiting,
    /// reads the records, then the pending report count.
    Q_INVOKABLE void mount();
    /// Signs out (after the page's confirmation).
    Q_INVOKABLE void logout();
    // Pushes path onto the router's history.
    Q_INVOKABLE void open(const QString& path);

    [[nodiscard]] bool loggedIn() const;
    [[nodiscard]] QString statusTag() const;
    [[nodiscard]] QString nameTag() const;
    [[nodiscard]] QString heroNote() const;
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString phoneLine() const;
    [[nodiscard]] QString keychainNote() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString countText() const { return QString::number(m_overview.count); }
    [[nodiscard]] QString durationText() const;
    [[nodiscard]] QString todayText() const { return QString::number(m_overview.todayCount); }
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QString pendingText() const;
    [[nodiscard]] QString footerText() const;
    [[nodiscard]] MineEntryListModel* entries() { return &m_entries; }

signals:
    void accountChanged();
    void overviewChanged();
    void pendingChanged();

private:
    QCoro::Task<> loadOverview(QPointer<MineHomeViewModel> self, std::uint64_t generation);
    QCoro::Task<> loadProfile(QPointer<MineHomeViewModel> self);
    QCoro::Task<> signOut(QPointer<MineHomeViewModel> self);

    Parts m_parts;
    // Held by value, so the pointer from entries stays valid for the model's lifetime and can be
    // CONSTANT for QML.
    MineEntryListModel m_entries;
    // Totals from the last applied overview load, replaced whole each time.
    TrainingOverview m_overview;
    bool m_loading = false;
    QString m_loadError;
    // Raised by every mount; loadOverview applies its result only while this still matches its own
    // number.
    std::uint64_t m_generation = 0;
};

} // namespace corvanta
