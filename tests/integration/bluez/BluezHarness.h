#pragma once

#include "EmulatorControl.h"
#include "TaskProbe.h"
#include "ble/QtBleCentral.h"
#include "time/SystemTime.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace corvanta::testing {

using namespace std::chrono_literals;

/// Time-outs short enough that a step the emulator never answers fails within a test's patience.
inline const QtBleCentral::Timeouts kTestTimeouts {
    .connect = 3000ms, .discovery = 3000ms, .subscribe = 3000ms, .write = 3000ms, .disconnect = 2000ms};

/// The real Qt Bluetooth path against the emulated bluetoothd, in real time. Every case starts from a
/// fresh emulator (each ctest case has its own; a whole run of the executable resets it).
class BluezHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(control.isRunning()) << "run this suite under tests/support/with-emulated-bluez";
        control.reset();
    }

    /// Lets the event loop run until the task is done, at most `limit`; false when it is still running.
    template <typename T>
    [[nodiscard]] static bool finish(const TaskProbe<T>& probe, std::chrono::milliseconds limit = 10s)
    {
        return QTest::qWaitFor([&probe] { return probe.done(); }, static_cast<int>(limit.count()));
    }

    /// Runs the task to its end and returns its value; a failure or a hang fails the test.
    template <typename T> static T await(QCoro::Task<T> task)
    {
        TaskProbe<T> probe(std::move(task));
        if (!finish(probe))
            throw std::runtime_error("task still running after 10 s");
        probe.rethrow();
        if constexpr (!std::is_void_v<T>)
            return probe.value();
    }

    EmulatorControl control;
    SystemTime time;
};

} // namespace corvanta::testing
