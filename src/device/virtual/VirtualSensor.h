#pragma once

#include "ble/BleCharacteristic.h"
#include "ble/BleNotificationStream.h"
#include "time/Clock.h"
#include "time/Delay.h"
#include "virtual/MotionSource.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace corvanta {

/// What an advertiser looks like and how it behaves when all is well.
struct VirtualSensorConfig {
    /// Identifier the central reports for it.
    QString id {};
    /// Advertised local name; none for a nameless advertiser.
    std::optional<QString> name = QStringLiteral("QM-RT57-A1B2");
    QString address = QStringLiteral("C4:7F:51:A1:B2:01");
    /// False for an unrelated advertiser without the sensor's GATT service.
    bool isSensor = true;
    /// False when the facility keeps no advertisement data for the device.
    bool hasProperties = true;
    /// The rate register after power-on. Not 50 Hz, so the application's configuration path runs.
    std::uint16_t powerOnRateCode = 6;
    /// Raw reading of the battery register (395: about 80 percent).
    std::uint16_t batteryRaw = 395;
    /// Sizes of the notification values, used in turn over the outgoing byte stream.
    std::vector<std::size_t> chunkSizes = {20};
    /// Time a running scan needs to hear the first advertisement.
    std::chrono::milliseconds discoveryDelay {200};
    std::chrono::milliseconds connectDelay {300};
};

/// Injectable faults; each may change while connected.
struct VirtualSensorFaults {
    /// The link stays up but no notification is sent any more.
    bool notificationsStop = false;
    /// Register reads are received and never answered.
    bool registerReadUnanswered = false;
    /// Every write is refused by the sensor's GATT server; notifications go on.
    bool writesRefused = false;
    /// The sensor's service is missing from service discovery.
    bool missingSensorService = false;
    /// The notify characteristic only offers indications.
    bool indicateOnlyNotify = false;
    /// The write characteristic offers neither kind of write.
    bool writeWithoutProperties = false;
    /// Connection attempts fail (out of range).
    bool unreachable = false;
    /// Added to the configured connect time: a sensor that is slow to answer.
    std::chrono::milliseconds extraConnectDelay {0};
};

/// A simulated QM-RT57 (or another advertiser) on the air: the device side of a virtual link. It
/// streams realtime frames at its current output rate, answers register reads, applies rate and
/// save commands only after the unlock command, and splits its notifications into the configured
/// chunk sizes. Time comes from the injected Delay and Clock.
class VirtualSensor : public QObject {
    Q_OBJECT
public:
    VirtualSensor(VirtualSensorConfig config, Delay& delay, Clock& clock, QObject* parent = nullptr);
    ~VirtualSensor() override;

    [[nodiscard]] const VirtualSensorConfig& config() const noexcept { return m_config; }
    [[nodiscard]] const VirtualSensorFaults& faults() const noexcept { return m_faults; }
    void setFaults(const VirtualSensorFaults& faults);
    void setMotionSource(std::shared_ptr<MotionSource> source);
    void setBatteryRaw(std::uint16_t raw);
    void setChunkSizes(std::vector<std::size_t> sizes);
    /// Advertising devices can be found by a scan; a device that stops advertising stays listed by
    /// adapters that have already seen it, as real centrals cache peripherals.
    void setAdvertising(bool advertising);
    [[nodiscard]] bool isAdvertising() const noexcept { return m_advertising; }
    /// Clock reading since which the device advertises.
    [[nodiscard]] double advertisingSinceMs() const noexcept { return m_advertisingSinceMs; }

    /// The link drops as if the sensor were switched off or carried away.
    void dropLink();
    /// Power loss: the link drops, the lock closes and the rate falls back to the saved one.
    void powerCycle();

    [[nodiscard]] bool isLinked() const noexcept { return m_linked; }
    [[nodiscard]] bool isNotifying() const noexcept { return m_notifying; }
    [[nodiscard]] std::uint16_t rateCode() const noexcept { return m_rateCode; }
    [[nodiscard]] std::uint16_t savedRateCode() const noexcept { return m_savedRateCode; }
    /// Frames per second of a rate code; unknown codes keep the sensor's 10 Hz default.
    [[nodiscard]] static double rateHz(std::uint16_t rateCode);
    /// Every value written to the sensor, in order.
    [[nodiscard]] const std::vector<std::vector<std::uint8_t>>& receivedWrites() const noexcept
    {
        return m_writes;
    }
    /// Increments with every connection the sensor accepted.
    [[nodiscard]] int linkCount() const noexcept { return m_linkCount; }

    // The GATT side, used by the virtual central's peripheral handles. Failures throw BleError.
    QCoro::Task<> acceptConnection();
    void closeConnection();
    [[nodiscard]] std::vector<BleCharacteristic> gattCharacteristics() const;
    void startNotifications(const BleCharacteristic& characteristic);
    void receiveWrite(const BleCharacteristic& characteristic, const QByteArray& data);
    /// The notifications of the current link; an ended stream when there is no link.
    [[nodiscard]] std::shared_ptr<BleNotificationStream> stream() const;

signals:
    void commandReceived(const QByteArray& data);
    void linkChanged(bool linked);

private:
    QCoro::Task<> streamFrames(std::uint64_t linkGeneration);
    QCoro::Task<> answerRegisterRead(std::uint16_t registerAddress, std::uint64_t linkGeneration);
    void emitRealtimeFrame();
    void send(const std::uint8_t* bytes, std::size_t size);
    void endLink();

    VirtualSensorConfig m_config;
    VirtualSensorFaults m_faults;
    Delay& m_delay;
    Clock& m_clock;
    std::shared_ptr<MotionSource> m_motion;
    std::shared_ptr<BleNotificationStream> m_stream;
    std::vector<std::uint8_t> m_pending;
    std::size_t m_chunkIndex = 0;
    std::vector<std::vector<std::uint8_t>> m_writes;
    std::optional<SensorPose> m_lastPose;
    double m_lastPoseMs = 0;
    std::uint64_t m_linkGeneration = 0;
    std::uint16_t m_rateCode;
    std::uint16_t m_savedRateCode;
    int m_linkCount = 0;
    double m_advertisingSinceMs = 0;
    bool m_advertising = true;
    bool m_linked = false;
    bool m_notifying = false;
    bool m_unlocked = false;
};

} // namespace corvanta
