/*
 * Fills the settings page from the hub once it attaches; the switch and navigation calls do
 * nothing before attachment, and the difficulty switch also does nothing without an advisor.
 */
#include "SettingsViewModel.h"

#include "profile/MotionProfileService.h"
#include "records/DifficultyAdvisor.h"

namespace corvanta {

SettingsViewModel::SettingsViewModel(QObject* parent)
    : SettingsHubModel(parent)
{
}

void SettingsViewModel::attach()
{
    // The profile is read only here, so a change made later shows only when the page is built
    // again.
    m_text = rangeCardText(hub()->profile().getCurrent());
    emit changed();
}

bool SettingsViewModel::adaptiveDifficulty() const
{
    return isAttached() && hub()->difficulty() != nullptr && hub()->difficulty()->enabled();
}

void SettingsViewModel::setAdaptiveDifficulty(bool enabled)
{
    if (!isAttached() || hub()->difficulty() == nullptr || enabled == adaptiveDifficulty())
        return;
    hub()->difficulty()->setEnabled(enabled);
    emit changed();
}

void SettingsViewModel::measure() const
{
    if (isAttached())
        hub()->navigate(QString::fromLatin1(kMeasurePath));
}

void SettingsViewModel::openDiagnostics() const
{
    if (isAttached())
        hub()->navigate(QString::fromLatin1(kDiagnosticsPath));
}

} // namespace corvanta
