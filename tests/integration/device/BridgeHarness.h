/*
 * Runs a BleBridge over a VirtualCentral, both driven by one VirtualTime, and records every
 * stateEvent and dataEvent the bridge emits in the states and data vectors. Tests add devices with
 * addSensor, then complete bridge calls with runUntilDone, which steps virtual time instead of
 * waiting on a real clock. connectTo builds on runUntilDone to make a checked connect. The member
 * order matters: time is declared before central and bridge because both take it at construction.
 */
#pragma once

#include "TaskProbe.h"
#include "ble/BleBridge.h"
#include "time/VirtualTime.h"
#include "virtual/VirtualCentral.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace corvanta::testing {

/// The bridge on a virtual central, recording every event it emits.
class BridgeHarness : public ::testing::Test {
protected:
    BridgeHarness()
    {
        // Connected in the constructor, so events from the very first bridge call are already
        // recorded.
        QObject::connect(&bridge, &BleBridge::stateEvent,
            [this](const BleStatePayload& payload) { states.push_back(payload); });
        QObject::connect(&bridge, &BleBridge::dataEvent,
            [this](const BleDataPayload& payload) { data.push_back(payload); });
    }

    VirtualSensor& addSensor(QString id, std::optional<QString> name = QStringLiteral("QM-RT57-A1B2"))
    {
        return central.addDevice({.id = id, .name = std::move(name), .address = id});
    }

    /// Advances virtual time in small steps until the task is done, at most `limit`.
    template <typename T>
    void runUntilDone(const TaskProbe<T>& probe, std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        // The deadline is measured from the current virtual time, so each call gets its full limit
        // however much time earlier calls used.
        const auto end = time.elapsed() + limit;
        while (!probe.done() && time.elapsed() < end)
            time.advance(std::chrono::milliseconds(10));
        // An ASSERT in a void helper only returns from the helper; the calling test keeps running
        // after a failure here.
        ASSERT_TRUE(probe.done()) << "task still running after " << limit.count() << " ms";
    }

    /// Scans and connects to `id`, expecting success.
    void connectTo(const QString& id)
    {
        TaskProbe<void> connect(bridge.bleConnect(id));
        runUntilDone(connect);
        ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
    }

    [[nodiscard]] std::vector<QString> stateWords() const
    {
        std::vector<QString> words;
        for (const auto& payload : states)
            words.push_back(payload.state);
        return words;
    }

    VirtualTime time;
    VirtualCentral central {time, time};
    BleBridge bridge {central, time, time};
    std::vector<BleStatePayload> states;
    std::vector<BleDataPayload> data;
};

} // namespace corvanta::testing
