/*
 * Tests that DeviceModelCatalog shares one load of a catalog snapshot among all callers, falls
 * back to the builtin catalogue when a source of kind "http" fails, and keeps any other failure as
 * its answer. HeldSource parks each fetch at a gate until the test calls release(), so calls made
 * while the fetch is pending can be checked, and counts how often it is asked. It returns the
 * builtin catalogue minus its last model, so a fetched snapshot (one model) can be told from the
 * builtin fallback (two). The Control block is shared by pointer so the test keeps steering the
 * source after handing it to the catalog.
 */
#include "devices/DeviceModelCatalog.h"

#include "TaskProbe.h"
#include "devices/BuiltinDeviceCatalog.h"
#include "devices/DeviceCatalogSource.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvanta {
namespace {

using testing::TaskProbe;

/// A source whose answer the test releases, counting how often it was asked.
class HeldSource final : public DeviceCatalogSource {
public:
    // Shared between test and source: fetch count, whether the gate is open, whether the fetch
    // throws, and the coroutines parked at the gate.
    struct Control {
        int fetches = 0;
        bool released = false;
        bool fail = false;
        std::vector<std::coroutine_handle<>> waiting;

        // Opens the gate for later fetches and resumes every parked one; the list is emptied
        // before resuming so each handle is resumed exactly once.
        void release()
        {
            released = true;
            for (auto handle : std::exchange(waiting, {}))
                handle.resume();
        }
    };

    HeldSource(QString kind, std::shared_ptr<Control> control)
        : m_kind(std::move(kind))
        , m_control(std::move(control))
    {
    }

    [[nodiscard]] QString kind() const override { return m_kind; }

    QCoro::Task<DeviceCatalogSnapshot> fetchSnapshot() override
    {
        // A local copy keeps Control alive inside the coroutine frame for as long as the fetch
        // runs.
        auto control = m_control;
        ++control->fetches;
        // Awaiter that skips suspension when the gate is already open and otherwise stores the
        // handle in Control::waiting until release().
        struct Gate {
            std::shared_ptr<Control> control;
            [[nodiscard]] bool await_ready() const { return control->released; }
            void await_suspend(std::coroutine_handle<> handle) { control->waiting.push_back(handle); }
            void await_resume() const { }
        };
        co_await Gate {control};
        if (control->fail)
            throw std::runtime_error("型号目录服务不可用");
        auto snapshot = builtinDeviceCatalog();
        // Dropping the last of the two builtin models marks the result as fetched rather than the
        // fallback.
        snapshot.deviceModels.pop_back();
        co_return snapshot;
    }

private:
    QString m_kind;
    std::shared_ptr<Control> m_control;
};

TEST(DeviceModelCatalog, EveryCallerSharesTheOneLoad)
{
    auto control = std::make_shared<HeldSource::Control>();
    DeviceModelCatalog catalog(std::make_unique<HeldSource>(QStringLiteral("mock"), control));
    TaskProbe<DeviceCatalogSnapshot> first(catalog.loadSnapshot());
    TaskProbe<std::vector<DeviceModel>> second(catalog.listDeviceModels());
    // Both calls were made before release, so they must share the pending fetch; snapshot() stays
    // null until it completes.
    EXPECT_FALSE(first.done());
    EXPECT_EQ(catalog.snapshot(), nullptr);
    control->release();
    ASSERT_TRUE(first.succeeded());
    ASSERT_TRUE(second.succeeded());
    EXPECT_EQ(first.value().deviceModels.size(), 1U);
    EXPECT_EQ(second.value().size(), 1U);
    // A call after completion is served from the kept snapshot: the fetch count stays at one.
    TaskProbe<DeviceCatalogSnapshot> later(catalog.loadSnapshot());
    ASSERT_TRUE(later.succeeded());
    EXPECT_EQ(later.value(), first.value());
    EXPECT_EQ(control->fetches, 1);
    ASSERT_NE(catalog.snapshot(), nullptr);
}

TEST(DeviceModelCatalog, FailingHttpSourceFallsBackToTheBuiltinCatalogue)
{
    auto control = std::make_shared<HeldSource::Control>();
    control->fail = true;
    // Only a failing source of kind "http" falls back; the answer is the full builtin catalogue
    // with both models.
    DeviceModelCatalog catalog(std::make_unique<HeldSource>(QStringLiteral("http"), control));
    TaskProbe<DeviceCatalogSnapshot> load(catalog.loadSnapshot());
    control->release();
    ASSERT_TRUE(load.succeeded()) << load.errorText().toStdString();
    EXPECT_EQ(load.value(), builtinDeviceCatalog());
}

TEST(DeviceModelCatalog, OtherFailuresStayTheAnswerForTheRun)
{
    auto control = std::make_shared<HeldSource::Control>();
    control->fail = true;
    // With the gate already open the fetch throws without suspending, so the load has failed
    // before the test does anything else.
    control->released = true;
    DeviceModelCatalog catalog(std::make_unique<HeldSource>(QStringLiteral("mock"), control));
    TaskProbe<DeviceCatalogSnapshot> first(catalog.loadSnapshot());
    ASSERT_TRUE(first.failed());
    EXPECT_EQ(first.errorText(), QStringLiteral("型号目录服务不可用"));
    // Clearing the failure changes nothing: the failed result is kept and no second fetch is made.
    control->fail = false;
    TaskProbe<std::vector<GameWithModels>> games(catalog.listGamesWithModels());
    EXPECT_TRUE(games.failed());
    EXPECT_EQ(control->fetches, 1);
}

TEST(DeviceModelCatalog, BuiltinSourceServesTheDeskProfile)
{
    DeviceModelCatalog catalog(std::make_unique<BuiltinDeviceCatalogSource>());
    // The second builtin model, whose profile has no playable games and four unavailable ones.
    const DeviceModel desk = builtinDeviceCatalog().deviceModels[1];
    TaskProbe<std::optional<DeviceGameProfile>> profile(catalog.getDeviceGameProfile(desk));
    ASSERT_TRUE(profile.succeeded());
    ASSERT_TRUE(profile.value().has_value());
    EXPECT_TRUE(profile.value()->games.empty());
    EXPECT_EQ(profile.value()->unavailableGames.size(), 4U);
    // Without a model there is no profile.
    TaskProbe<std::optional<DeviceGameProfile>> none(catalog.getDeviceGameProfile(std::nullopt));
    EXPECT_FALSE(none.value().has_value());
}

} // namespace
} // namespace corvanta
