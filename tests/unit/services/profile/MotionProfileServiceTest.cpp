#include "profile/MotionProfileService.h"

#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace corvanta {
namespace {

const QString kKey = QString::fromLatin1(MotionProfileRepository::kStorageKey);

class MotionProfileServiceTest : public testing::Test {
protected:
    MotionProfileService makeService()
    {
        return MotionProfileService(MotionProfileRepository(m_store), m_time,
            [this](const MotionConfig& config) { m_applied = config; });
    }

    QTemporaryDir m_dir;
    KeyValueStore m_store {m_dir.path()};
    VirtualTime m_time;
    std::optional<MotionConfig> m_applied;
};

TEST_F(MotionProfileServiceTest, StoredMeasurementIsLoadedAndApplied)
{
    m_store.set(kKey,
        QStringLiteral(R"({"schemaVersion":1,"id":"default","name":"默认运动配置","horizontalDeadZone":1,)"
                       R"("verticalDeadZone":2,"measuredRange":{"leftMax":30,"rightMax":30,"forwardMax":25,)"
                       R"("backwardMax":25},"activeRange":{"leftMax":24,"rightMax":24,"forwardMax":20,)"
                       R"("backwardMax":20},"trainingRatio":0.8,"createdAt":1,"updatedAt":2})"));
    auto service = makeService();
    const auto loaded = service.load();
    EXPECT_TRUE(service.hasMeasuredRange());
    EXPECT_EQ(loaded, service.getCurrent());
    ASSERT_TRUE(m_applied.has_value());
    EXPECT_EQ(*m_applied, (MotionConfig {1.0, 2.0, {24.0, 24.0, 20.0, 20.0}}));
}

TEST_F(MotionProfileServiceTest, MissingOrForeignProfilesLoadAsDefaultAndTheStoredTextStays)
{
    const char* stored[] = {
        nullptr,
        "not json",
        R"({"schemaVersion":2,"id":"default","name":"n","horizontalDeadZone":1,"verticalDeadZone":1,)"
        R"("activeRange":{"leftMax":1,"rightMax":1,"forwardMax":1,"backwardMax":1},"trainingRatio":0.8})",
        R"({"schemaVersion":1,"id":"default","name":"n","horizontalDeadZone":1,"verticalDeadZone":1,)"
        R"("trainingRatio":0.8,"measuredRange":{"leftMax":30,"rightMax":30,"forwardMax":25,"backwardMax":25}})",
        R"({"schemaVersion":1,"id":"d","name":"n","horizontalDeadZone":1,"verticalDeadZone":1,"trainingRatio":0.8,)"
        R"("activeRange":{"leftMax":20,"rightMax":20,"forwardMax":20,"backwardMax":20},"measuredRange":{"leftMax":30}})",
    };
    for (const auto* text : stored) {
        if (text != nullptr)
            m_store.set(kKey, QString::fromUtf8(text));
        auto service = makeService();
        service.load();
        EXPECT_FALSE(service.hasMeasuredRange()) << (text ? text : "missing");
        EXPECT_EQ(*m_applied, defaultMotionConfig);
        EXPECT_EQ(service.getCurrent(), defaultMotionProfile(m_time.nowMs()));
        if (text != nullptr) {
            EXPECT_EQ(m_store.get(kKey), QString::fromUtf8(text));
        }
    }
}

TEST_F(MotionProfileServiceTest, SavedMeasurementIsStoredAppliedAndSurvivesARestart)
{
    auto service = makeService();
    service.load();
    std::vector<MotionProfile> changes;
    const auto unsubscribe
        = service.onChanged([&](const MotionProfile& profile) { changes.push_back(profile); });
    m_time.advance(std::chrono::milliseconds {5000});

    const auto measured = applyMeasurement({17, 34, 28, 22}, service.getCurrent(), 1);
    const auto saved = service.save(measured);
    EXPECT_EQ(saved.updatedAt, m_time.nowMs());
    EXPECT_EQ(saved.createdAt, m_time.nowMs() - 5000);
    EXPECT_EQ(*m_applied, (MotionConfig {0.5, 0.5, scaleRange({17, 34, 28, 22}, 0.8)}));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), saved);
    unsubscribe();

    auto restarted = makeService();
    EXPECT_EQ(restarted.load(), saved);
    EXPECT_TRUE(restarted.hasMeasuredRange());

    // Reset forgets the stored profile.
    m_time.advance(std::chrono::milliseconds {10});
    const auto fresh = restarted.reset();
    EXPECT_EQ(fresh, defaultMotionProfile(m_time.nowMs()));
    EXPECT_EQ(*m_applied, defaultMotionConfig);
    EXPECT_EQ(m_store.get(kKey), std::nullopt);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(MotionProfileServiceTest, ApplyReconfiguresWithoutStoring)
{
    auto service = makeService();
    auto profile = defaultMotionProfile(3);
    profile.activeRange = {5, 6, 7, 8};
    service.apply(profile);
    EXPECT_EQ(service.getCurrent(), profile);
    EXPECT_EQ(m_applied->range, (DirectionalRange {5, 6, 7, 8}));
    EXPECT_EQ(m_store.get(kKey), std::nullopt);
}

} // namespace
} // namespace corvanta
