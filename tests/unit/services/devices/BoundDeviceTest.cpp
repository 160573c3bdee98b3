/*
 * Tests BoundDevice, which joins the connection workflow's current binding with the device model
 * catalog. From that it describes the bound sensor and records it as the active entry in the
 * device library. Each test stores a binding or none, builds the workflow over it and calls
 * BoundDevice without connecting anything.
 */
#include "devices/BoundDevice.h"

#include "TaskProbe.h"
#include "connection/ConnectionWorkflow.h"
#include "devices/DeviceCatalogSource.h"
#include "devices/DeviceLibraryStore.h"
#include "devices/DeviceModelCatalog.h"
#include "sensor/ScriptedTransport.h"
#include "sensor/SensorService.h"
#include "storage/KeyValueStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using testing::ScriptedTransport;
using testing::TaskProbe;

class BoundDeviceTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the temporary directory exists before the store
    // that uses its path, and the clock exists before the sensor and the library that read it.
    BoundDeviceTest()
        : m_store(m_dir.path())
        , m_sensor(std::make_unique<ScriptedTransport>(m_time), m_time)
        , m_catalog(std::make_unique<BuiltinDeviceCatalogSource>())
        , m_library(m_store, m_time)
    {
    }

    /// Starts the workflow with this binding stored, or none.
    BoundDevice& start(std::optional<DeviceBinding> binding)
    {
        if (binding)
            DeviceBindingRepository(m_store).save(*binding);
        // The workflow reads the binding saved just above, and initialize runs before BoundDevice
        // is built on it.
        m_workflow = std::make_unique<ConnectionWorkflow>(
            m_sensor, DeviceBindingRepository(m_store), m_time, m_time);
        m_workflow->initialize();
        m_bound = std::make_unique<BoundDevice>(*m_workflow, m_catalog, m_library);
        return *m_bound;
    }

    QTemporaryDir m_dir;
    VirtualTime m_time;
    KeyValueStore m_store;
    SensorService m_sensor;
    DeviceModelCatalog m_catalog;
    DeviceLibraryStore m_library;
    std::unique_ptr<ConnectionWorkflow> m_workflow;
    std::unique_ptr<BoundDevice> m_bound;
};

TEST_F(BoundDeviceTest, DescribesAndRecordsTheRecognisedBoundSensor)
{
    // The binding has no address and a name that the built-in catalog recognises.
    auto& bound = start(DeviceBinding {"id-a", std::nullopt, "qm-rt57-a1", 1.0});
    TaskProbe<std::optional<BoundDeviceDescription>> description(bound.describeBoundDevice());
    ASSERT_TRUE(description.succeeded());
    EXPECT_EQ(description.value(),
        (BoundDeviceDescription {"wrist-sensor-band", "灵腕训练手环", {"posture-sensor"}}));

    TaskProbe<void> sync(bound.syncActiveDeviceToLibrary());
    ASSERT_TRUE(sync.succeeded());
    ASSERT_EQ(m_library.items().size(), 1U);
    const auto& entry = m_library.items()[0];
    EXPECT_EQ(entry.deviceId, "id-a");
    // A binding without an address is recorded with an empty address string.
    EXPECT_EQ(entry.address, std::optional<std::string>(""));
    EXPECT_EQ(entry.alias, "灵腕训练手环");
    EXPECT_TRUE(entry.active);
}

TEST_F(BoundDeviceTest, UnrecognisedBindingEntersTheLibraryWithoutModel)
{
    // A name the catalog does not know gives no model, yet the sensor is still recorded, with a
    // placeholder model name and the bound name as its alias.
    auto& bound = start(DeviceBinding {"id-x", QString("XX"), "QM-X1", 1.0});
    TaskProbe<std::optional<DeviceModel>> model(bound.resolveBoundDeviceModel());
    ASSERT_TRUE(model.succeeded());
    EXPECT_FALSE(model.value().has_value());
    TaskProbe<void> sync(bound.syncActiveDeviceToLibrary());
    ASSERT_EQ(m_library.items().size(), 1U);
    EXPECT_EQ(m_library.items()[0].modelName, "未识别设备");
    EXPECT_EQ(m_library.items()[0].alias, "QM-X1");
}

TEST_F(BoundDeviceTest, WithoutBindingNothingIsDescribedOrRecorded)
{
    auto& bound = start(std::nullopt);
    TaskProbe<std::optional<BoundDeviceDescription>> description(bound.describeBoundDevice());
    EXPECT_FALSE(description.value().has_value());
    TaskProbe<void> sync(bound.syncActiveDeviceToLibrary());
    EXPECT_TRUE(sync.succeeded());
    EXPECT_TRUE(m_library.items().empty());
    // With nothing bound, the sync succeeds without writing the library key at all.
    EXPECT_EQ(m_store.get(QString::fromLatin1(DeviceLibraryStore::kStorageKey)), std::nullopt);
}

} // namespace
} // namespace corvanta
