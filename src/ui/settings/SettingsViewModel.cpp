#include "SettingsViewModel.h"

#include "profile/MotionProfileService.h"

namespace corvanta {

SettingsViewModel::SettingsViewModel(QObject* parent)
    : SettingsHubModel(parent)
{
}

void SettingsViewModel::attach()
{
    m_text = rangeCardText(hub()->profile().getCurrent());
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
