#pragma once

#include <QString>

namespace corvanta {

/// Property flags of a characteristic as the central facility reports them.
struct BleCharacteristicProperties {
    bool read = false;
    bool write = false;
    bool writeWithoutResponse = false;
    bool notify = false;
    bool indicate = false;

    friend bool operator==(const BleCharacteristicProperties&, const BleCharacteristicProperties&) = default;
};

/// One characteristic found by service discovery; UUIDs in their 128-bit text form.
struct BleCharacteristic {
    QString uuid;
    QString serviceUuid;
    BleCharacteristicProperties properties;

    friend bool operator==(const BleCharacteristic&, const BleCharacteristic&) = default;
};

enum class BleWriteType { WithResponse, WithoutResponse };

} // namespace corvanta
