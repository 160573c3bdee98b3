#include "profile/MotionProfileService.h"

#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace corvanta {
namespace {

class MotionProfileServiceTest : public testing::Test {
protected:
    MotionProfileService makeService()
    {
        return MotionProfileService(
            m_store, m_time, [this](const MotionConfig& config) { m_applied = config; });
    }

    QTemporaryDir m_dir;
    KeyValueStore m_store {m_dir.path()};
    VirtualTime m_time;
    std::optional<MotionConfig> m_applied;
};

TEST_F(MotionProfileServiceTest, StoredMeasurementIsLoadedAndApplied)
{
    m_store.set(QString::fromLatin1(MotionProfileService::kStorageKey),
        QStringLiteral(R"({"schemaVersion":1,"id":"default","name":"默认运动配置","horizontalDeadZone":1,)"
                       R"("verticalDeadZone":2,"measuredRange":{"leftMax":30,"rightMax":30,"forwardMax":25,)"
                       R"("backwardMax":25},"activeRange":{"leftMax":24,"rightMax":24,"forwardMax":20,)"
                       R"("backwardMax":20},"trainingRatio":0.8,"createdAt":1,"updatedAt":2})"));
    auto service = makeService();
    service.load();
    EXPECT_TRUE(service.hasMeasuredRange());
    ASSERT_TRUE(m_applied.has_value());
    EXPECT_EQ(*m_applied, (MotionConfig {1.0, 2.0, {24.0, 24.0, 20.0, 20.0}}));
}

TEST_F(MotionProfileServiceTest, MissingOrForeignProfilesLoadAsDefaultWithoutMeasurement)
{
    const char* stored[] = {
        nullptr,
        "not json",
        R"({"schemaVersion":2,"id":"default","name":"n","horizontalDeadZone":1,"verticalDeadZone":1,)"
        R"("activeRange":{"leftMax":1,"rightMax":1,"forwardMax":1,"backwardMax":1},"trainingRatio":0.8})",
        R"({"schemaVersion":1,"id":"default","name":"n","horizontalDeadZone":1,"verticalDeadZone":1,)"
        R"("trainingRatio":0.8,"measuredRange":{"leftMax":30,"rightMax":30,"forwardMax":25,"backwardMax":25}})",
    };
    for (const auto* text : stored) {
        if (text != nullptr)
            m_store.set(QString::fromLatin1(MotionProfileService::kStorageKey), QString::fromUtf8(text));
        auto service = makeService();
        service.load();
        EXPECT_FALSE(service.hasMeasuredRange()) << (text ? text : "missing");
        EXPECT_EQ(*m_applied, defaultMotionConfig);
        EXPECT_EQ(service.current().at("createdAt").get<double>(), static_cast<double>(m_time.nowMs()));
    }
    // The stored text stays until the next save.
    EXPECT_TRUE(m_store.get(QString::fromLatin1(MotionProfileService::kStorageKey)).has_value());
}

TEST_F(MotionProfileServiceTest, DamagedMeasuredRangeDoesNotCountAsMeasured)
{
    auto profile = MotionProfileService::defaultProfile(0);
    profile["measuredRange"] = {{"leftMax", 30}};
    m_store.set(
        QString::fromLatin1(MotionProfileService::kStorageKey), QString::fromStdString(profile.dump()));
    auto service = makeService();
    service.load();
    EXPECT_FALSE(service.hasMeasuredRange());
}

} // namespace
} // namespace corvanta
