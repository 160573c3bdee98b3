// What the training page shows of its view-model's state: headings, scoreboard and overlay texts.
#include "TrainingPageState.h"
#include "TrainingViewModel.h"

namespace corvanta {
namespace {

using namespace training_page;

// Converts the update model's std::string values to QString; fromStdString reads them as UTF-8.
QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

QString TrainingViewModel::gameState() const
{
    // The state name is wrapped in a std::string so the one conversion helper covers it too.
    return text(std::string(toString(m_gameState)));
}

QString TrainingViewModel::eyebrow() const
{
    // Shows the game's name once set-up found a definition; before that, or for an unknown game,
    // the generic "训练".
    return m_definition != nullptr ? text(m_definition->definition().name) : QStringLiteral("训练");
}

QString TrainingViewModel::heading() const
{
    // The HUD title is used only while the page is in the playing state; the device check, the
    // guide and recovery all keep the preparation title.
    return m_pageState == QLatin1String(kPagePlaying) ? text(m_hud.title) : QStringLiteral("训练准备");
}

QString TrainingViewModel::subtitle() const
{
    // A subtitle that only repeats the game's name (the eyebrow already says it) is left out.
    const QString subtitle = m_hud.subtitle ? text(*m_hud.subtitle) : QString();
    // Yields an empty subtitle both when the HUD has none and when it equals the eyebrow, e.g. a
    // subtitle that is exactly the game's name.
    return subtitle == eyebrow() ? QString() : subtitle;
}

QString TrainingViewModel::scoreboard() const
{
    return metricPills().join(QStringLiteral("　"));
}

QStringList TrainingViewModel::metricPills() const
{
    QStringList pills;
    // One pill per metric, in the HUD's order, as label, one ASCII space, value.
    for (const DisplayMetric& metric : m_hud.metrics)
        pills.push_back(text(metric.label) + QLatin1Char(' ') + text(metric.value));
    return pills;
}

QStringList TrainingViewModel::hudPills() const
{
    // The ghost line, when there is one, always comes last, after every metric.
    QStringList pills = metricPills();
    // The toolbar shows the line on its own; the compact overlay has only its pills.
    if (const QString line = ghostLine(); !line.isEmpty())
        pills.push_back(line);
    return pills;
}

QString TrainingViewModel::stateLabel() const
{
    switch (m_gameState) {
    case SessionState::Idle:
    case SessionState::Countdown:
        return QStringLiteral("准备中");
    case SessionState::Playing:
        return QStringLiteral("训练中");
    case SessionState::Paused:
        return QStringLiteral("已暂停");
    case SessionState::Completed:
        return QStringLiteral("已完成");
    case SessionState::Aborted:
        return QStringLiteral("已结束");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

bool TrainingViewModel::canPause() const
{
    // Paused counts too, so the same button resumes; outside the playing page the button is off
    // whatever the game state.
    return m_pageState == QLatin1String(kPagePlaying)
        && (m_gameState == SessionState::Playing || m_gameState == SessionState::Paused);
}

bool TrainingViewModel::endNeedsConfirmation() const
{
    // Idle, Completed and Aborted have nothing to lose, so ending them needs no confirmation.
    return m_gameState == SessionState::Countdown || m_gameState == SessionState::Playing
        || m_gameState == SessionState::Paused;
}

QString TrainingViewModel::pauseButtonText() const
{
    return m_gameState == SessionState::Paused ? QStringLiteral("继续") : QStringLiteral("暂停");
}

QString TrainingViewModel::overlay() const
{
    if (m_pageState == QLatin1String(kPagePlaying))
        return {};
    // Recalibrating shows the guide only once the device is connected again, because then the
    // neutral pose must be confirmed anew; disconnected, and in every other non-playing state, the
    // device panel is shown.
    if (m_pageState == QLatin1String(kPageCenterGuide)
        || (m_pageState == QLatin1String(kPageRecalibrating) && m_connected))
        return QStringLiteral("guide");
    return QStringLiteral("device");
}

QString TrainingViewModel::overlayHeading() const
{
    // Only recalibrating has its own heading; every other device-overlay state reports the device
    // as not connected.
    return m_pageState == QLatin1String(kPageRecalibrating) ? QStringLiteral("正在恢复设备连接")
                                                            : QStringLiteral("当前设备未连接");
}

QString TrainingViewModel::overlayText() const
{
    if (m_pageState == QLatin1String(kPageRecalibrating))
        return QStringLiteral(
            "训练已暂停。设备恢复后请重新确认自然中心；如需手动处理设备，请使用右上角设备状态菜单。");
    return QStringLiteral(
        "系统正在尝试恢复已绑定设备。如需重新连接、更换设备或忘记设备，请使用右上角设备状态菜单。");
}

} // namespace corvanta
