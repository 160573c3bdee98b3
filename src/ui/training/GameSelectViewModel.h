#pragma once

#include "DeviceConnectionPort.h"
#include "GameListModel.h"
#include "devices/GameListEntry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace corvanta {

class BoundDevice;
class DeviceModelCatalog;
class Router;

/// View-model of the game list ("/games"): the catalogue's games with their availability for the bound
/// device, the page's banner and tags, and where choosing a game leads.
///
/// Refreshes never overlap: one requested while another runs makes that one run once more afterwards,
/// so the last connection change is always reflected.
class GameSelectViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(corvanta::GameListModel* games READ games CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int gameCount READ gameCount NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(QString bannerButton READ bannerButton NOTIFY changed)
    Q_PROPERTY(QString deviceTag READ deviceTag NOTIFY changed)
    Q_PROPERTY(QString measureTag READ measureTag NOTIFY changed)

public:
    struct Services {
        DeviceConnectionPort& port;
        DeviceModelCatalog& catalog;
        BoundDevice& boundDevice;
        Router& router;
        /// Whether the motion profile carries a measured range.
        std::function<bool()> measured;
    };

    /// The services must outlive the view-model.
    explicit GameSelectViewModel(Services services, QObject* parent = nullptr);
    ~GameSelectViewModel() override;

    [[nodiscard]] GameListModel* games() { return &m_games; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] int gameCount() const { return m_games.rowCount(); }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString unavailableText() const;
    [[nodiscard]] QString notice() const { return m_notice; }
    [[nodiscard]] QString bannerText() const;
    [[nodiscard]] QString bannerButton() const;
    [[nodiscard]] QString deviceTag() const;
    [[nodiscard]] QString measureTag() const;

    Q_INVOKABLE void pageOpened();
    Q_INVOKABLE void pageClosed();
    /// The card's button.
    Q_INVOKABLE void start(int row);
    /// The banner's button.
    Q_INVOKABLE void openDevices();

signals:
    void changed();

private:
    void requestRefresh();
    QCoro::Task<> runRefresh(QPointer<GameSelectViewModel> self);
    void rebuild();

    Services m_services;
    GameListModel m_games;
    DeviceConnectionPort::Unsubscribe m_unsubscribeSensor;
    DeviceConnectionPort::Unsubscribe m_unsubscribeWorkflow;
    std::vector<GameWithModels> m_catalogGames;
    GameListContext m_context;
    bool m_loading = false;
    bool m_running = false;
    bool m_rerun = false;
    QString m_errorMessage;
    QString m_notice;
};

} // namespace corvanta
