#pragma once

#include "ble/BleCentral.h"
#include "time/Clock.h"
#include "time/Delay.h"
#include "virtual/VirtualSensor.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace corvanta {

/// A BLE central over simulated advertisers: the demo mode, the tools and the tests use it in place
/// of the radio. It has one adapter (or none, or fails to list adapters) whose unfiltered scan keeps
/// running once started and accumulates every advertising device after its discovery delay.
class VirtualCentral final : public BleCentral {
public:
    VirtualCentral(Delay& delay, Clock& clock);
    ~VirtualCentral() override;

    /// Adds an advertiser; the central owns it and keeps it for its whole life.
    VirtualSensor& addDevice(VirtualSensorConfig config);
    [[nodiscard]] VirtualSensor* device(const QString& id) const;
    [[nodiscard]] const std::vector<std::unique_ptr<VirtualSensor>>& devices() const noexcept
    {
        return m_devices;
    }

    /// Without an adapter, adapters() answers an empty list.
    void setAdapterPresent(bool present);
    /// Switches the adapter's radio off or on; the adapter stays listed either way.
    void setAdapterPoweredOn(bool poweredOn);
    /// Makes listing the adapters fail with this text (none: succeed again).
    void setAdapterListError(std::optional<QString> error);

    QCoro::Task<std::vector<std::shared_ptr<BleAdapter>>> adapters() override;

    /// The demo population: the sensor "QM-RT57-A1B2" steered by `motion`, a nameless advertiser and
    /// an unrelated device that a scan must filter out.
    static std::unique_ptr<VirtualCentral> createDemo(
        Delay& delay, Clock& clock, std::shared_ptr<MotionSource> motion);
    /// Identifier of the demo sensor.
    static constexpr char kDemoSensorId[] = "C4:7F:51:A1:B2:01";

private:
    class Adapter;
    class Peripheral;

    Delay& m_delay;
    Clock& m_clock;
    std::vector<std::unique_ptr<VirtualSensor>> m_devices;
    std::shared_ptr<Adapter> m_adapter;
    std::optional<QString> m_adapterListError;
    bool m_adapterPresent = true;
    bool m_adapterPoweredOn = true;
};

} // namespace corvanta
