/*
 * Tests MotionProfileService with MotionProfileRepository over a KeyValueStore: loading the stored
 * profile, saving measured ranges, keeping a range history under its own key, resetting, and
 * applying without storing. Each service built by makeService reports the MotionConfig it applies
 * into m_applied, which is how the tests see what the motion code is given. Loading falls back to
 * the default profile for missing, unparseable, foreign-version or incomplete data and leaves the
 * stored text untouched, while saved profiles and history are read back by a new service over the
 * same store.
 */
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
    // Every service shares the fixture's store and clock; the callback keeps the last config
    // passed to it.
    MotionProfileService makeService()
    {
        return MotionProfileService(MotionProfileRepository(m_store), m_time,
            [this](const MotionConfig& config) { m_applied = config; });
    }

    // Must precede m_store, which is built on this directory's path.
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
    // The applied config takes the two dead zones and the active range (24, 24, 20, 20), not the
    // measured range.
    EXPECT_EQ(*m_applied, (MotionConfig {1.0, 2.0, {24.0, 24.0, 20.0, 20.0}}));
}

TEST_F(MotionProfileServiceTest, MissingOrForeignProfilesLoadAsDefaultAndTheStoredTextStays)
{
    // A missing key, broken JSON, schema version 2, a profile without an active range, and one
    // with a partial measured range: each loads as the default.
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
        // The default profile is stamped with the current virtual time.
        EXPECT_EQ(service.getCurrent(), defaultMotionProfile(m_time.nowMs()));
        if (text != nullptr) {
            // Loading never rewrites or deletes text it could not use.
            EXPECT_EQ(m_store.get(kKey), QString::fromUtf8(text));
        }
    }
}

TEST_F(MotionProfileServiceTest, SavedMeasurementIsStoredAppliedAndSurvivesARestart)
{
    auto service = makeService();
    service.load();
    std::vector<MotionProfile> changes;
    // Subscribing reports the current profile at once, so one save leaves two entries.
    const auto unsubscribe
        = service.onChanged([&](const MotionProfile& profile) { changes.push_back(profile); });
    m_time.advance(std::chrono::milliseconds {5000});

    // Combines the four measured maxima with the current profile; nothing is stored until save.
    const auto measured = applyMeasurement({17, 34, 28, 22}, service.getCurrent(), 1);
    const auto saved = service.save(measured);
    EXPECT_EQ(saved.updatedAt, m_time.nowMs());
    // createdAt is kept from the default profile made at load, 5000 ms before the save.
    EXPECT_EQ(saved.createdAt, m_time.nowMs() - 5000);
    // After a measurement both dead zones are 0.5 and the active range is the measured range
    // scaled by the 0.8 training ratio.
    EXPECT_EQ(*m_applied, (MotionConfig {0.5, 0.5, scaleRange({17, 34, 28, 22}, 0.8)}));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), saved);
    unsubscribe();

    auto restarted = makeService();
    EXPECT_EQ(restarted.load(), saved);
    EXPECT_TRUE(restarted.hasMeasuredRange());

    // Reset forgets the stored profile.
    m_time.advance(std::chrono::milliseconds {10});
    // Reset returns a default profile stamped now and removes the stored key.
    const auto fresh = restarted.reset();
    EXPECT_EQ(fresh, defaultMotionProfile(m_time.nowMs()));
    EXPECT_EQ(*m_applied, defaultMotionConfig);
    EXPECT_EQ(m_store.get(kKey), std::nullopt);
    // The subscription was on the other service and already ended, so the count is unchanged.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(MotionProfileServiceTest, AcceptedMeasurementsAreKeptInTheRangeHistory)
{
    const QString historyKey = QString::fromLatin1(MotionProfileRepository::kHistoryKey);
    // One damaged entry beside a good one: the good one stays, the damaged one is dropped on the next write.
    m_store.set(historyKey,
        QStringLiteral(
            R"([{"measuredAt":3,"range":{"leftMax":1,"rightMax":2,"forwardMax":3,"backwardMax":4}},)"
            R"({"measuredAt":4,"range":{"leftMax":"x"}}])"));
    auto service = makeService();
    service.load();
    m_time.advance(std::chrono::milliseconds {1000});
    // Stores a profile with this measured range and appends the range, stamped with updatedAt, to
    // the history.
    const auto first = service.saveMeasurement({17, 34, 28, 22});
    EXPECT_EQ(first.measuredRange, (DirectionalRange {17, 34, 28, 22}));
    EXPECT_EQ(first.updatedAt, m_time.nowMs());
    EXPECT_EQ(*m_applied, (MotionConfig {0.5, 0.5, scaleRange({17, 34, 28, 22}, 0.8)}));
    m_time.advance(std::chrono::milliseconds {1000});
    service.saveMeasurement({20, 35, 29, 24});

    // A new service reads the history from the store: the good stored entry, then the two new
    // measurements in order.
    const auto history = makeService().rangeHistory();
    ASSERT_EQ(history.size(), 3U);
    EXPECT_EQ(history[0], (RangeMeasurement {3, {1, 2, 3, 4}}));
    EXPECT_EQ(history[1], (RangeMeasurement {first.updatedAt, {17, 34, 28, 22}}));
    EXPECT_EQ(history[2].range, (DirectionalRange {20, 35, 29, 24}));

    // Forgetting the profile keeps its history; a plain save (no measurement) adds nothing.
    service.reset();
    service.save(defaultMotionProfile(0));
    EXPECT_EQ(service.rangeHistory().size(), 3U);
}

TEST_F(MotionProfileServiceTest, ApplyReconfiguresWithoutStoring)
{
    auto service = makeService();
    // The active range is changed so its arrival in the applied config can be checked.
    auto profile = defaultMotionProfile(3);
    profile.activeRange = {5, 6, 7, 8};
    service.apply(profile);
    EXPECT_EQ(service.getCurrent(), profile);
    EXPECT_EQ(m_applied->range, (DirectionalRange {5, 6, 7, 8}));
    EXPECT_EQ(m_store.get(kKey), std::nullopt);
}

} // namespace
} // namespace corvanta
