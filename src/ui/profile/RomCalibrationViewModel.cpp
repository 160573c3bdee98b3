/*
 * Page-level model that shows the centre guide first and then the range panel, holding an install
 * blocker from attach() until it is destroyed. save() checks the four angles of the panel's
 * completed map, stores them in the motion profile and replaces the route with target(), which is
 * worked out from the route's source and return queries. leave() takes the same route without
 * saving.
 */
#include "RomCalibrationViewModel.h"

#include "app/Router.h"
#include "profile/MotionProfileService.h"
#include "updates/InstallSafetyGuard.h"

#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

namespace corvanta {

namespace {

/// A non-negative finite angle of the range, else empty.
std::optional<double> angleOf(const QVariantMap& range, const char* name)
{
    // A missing key or a non-number leaves ok false; NaN, infinities and negative values are
    // refused too, while 0 is accepted.
    bool ok = false;
    const double value = range.value(QString::fromLatin1(name)).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

} // namespace

RomCalibrationViewModel::RomCalibrationViewModel(QObject* parent)
    : CalibrationHubModel(parent)
{
}

RomCalibrationViewModel::~RomCalibrationViewModel()
{
    // The check covers a model that was destroyed before attach() ever acquired the blocker.
    if (m_releaseBlocker)
        m_releaseBlocker();
}

void RomCalibrationViewModel::attach()
{
    m_releaseBlocker
        = hub()->installGuard().acquire(QString::fromLatin1(InstallSafetyGuard::kReasonRomCalibration));
}

// Examples: ("settings", "/games/3") gives "/games/3"; ("settings", "") gives "/mine/settings";
// ("x", "//h/p") gives "/games".
QString RomCalibrationViewModel::targetFor(const QString& source, const QString& returnPath)
{
    // "//host/…" would leave the application's own paths.
    if (returnPath.startsWith(QLatin1Char('/')) && !returnPath.startsWith(QLatin1String("//")))
        return returnPath;
    return QString::fromLatin1(source == QLatin1String("settings") ? kSettingsTarget : kSetupTarget);
}

QString RomCalibrationViewModel::target() const
{
    const auto& router = hub()->router();
    return targetFor(
        router.queryValue(QStringLiteral("source")), router.queryValue(QStringLiteral("return")));
}

QString RomCalibrationViewModel::heading() const
{
    return m_rangeStep ? QStringLiteral("个人活动范围测量") : QStringLiteral("确认自然中心位置");
}

void RomCalibrationViewModel::centerConfirmed()
{
    m_rangeStep = true;
    // m_panelCreated is never reset, so a later centerRequired() only switches back to the centre
    // step and keeps the panel and its progress.
    m_panelCreated = true;
    emit changed();
}

void RomCalibrationViewModel::centerRequired()
{
    m_rangeStep = false;
    emit changed();
}

void RomCalibrationViewModel::save(const QVariantMap& range)
{
    if (!hub())
        return;
    try {
        const auto left = angleOf(range, "leftMax");
        const auto right = angleOf(range, "rightMax");
        const auto forward = angleOf(range, "forwardMax");
        const auto backward = angleOf(range, "backwardMax");
        // A missing angle throws into the same handler as a failing save, so both are shown in
        // error and the page stays open.
        if (!left || !right || !forward || !backward)
            throw std::runtime_error("测量结果无效，请重新测量。");
        hub()->profile().saveMeasurement({*left, *right, *forward, *backward});
    } catch (const std::exception& error) {
        m_error = QString::fromUtf8(error.what());
        emit changed();
        return;
    }
    // The error is cleared and the page navigates away only after the measurement was stored.
    m_error.clear();
    emit changed();
    hub()->router().replace(target());
}

void RomCalibrationViewModel::leave()
{
    if (hub())
        hub()->router().replace(target());
}

} // namespace corvanta
