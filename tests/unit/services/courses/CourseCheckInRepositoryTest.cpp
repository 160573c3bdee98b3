/*
 * Tests CourseCheckInRepository, which keeps every course's check-in days in one JSON ledger under
 * kStorageKey and rewrites the whole ledger on each check-in.
 */
#include "courses/CourseCheckInRepository.h"

#include "storage/KeyValueStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

const QString kKey = QString::fromLatin1(CourseCheckInRepository::kStorageKey);

TEST(CourseCheckInRepositoryTest, CheckInReadsAgainAndWritesTheWholeLedger)
{
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    CourseCheckInRepository page(store);
    EXPECT_TRUE(page.load().empty());

    // Another page checked in meanwhile; its day must survive this page's write.
    CourseCheckInRepository(store).checkIn("finger-grip-release", {2026, 3, 1});
    // checkIn reads the stored ledger again before adding its day, so the other instance's earlier
    // check-in is kept; it returns the ledger it wrote.
    const auto written = page.checkIn("wrist-mobility-routine", {2026, 3, 1});
    const CheckInLedger expected {
        {"finger-grip-release", {"2026-03-01"}}, {"wrist-mobility-routine", {"2026-03-01"}}};
    EXPECT_EQ(written, expected);
    // A store reopened on the same directory reads the same ledger.
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(CourseCheckInRepository(reopened).load(), expected);
}

TEST(CourseCheckInRepositoryTest, UnreadableTextIsLeftAloneUntilTheNextCheckInReplacesIt)
{
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    CourseCheckInRepository repository(store);
    // Truncated JSON: load reports an empty ledger but leaves the text in place, and the next
    // check-in replaces it with a ledger holding only the new day.
    store.set(kKey, QStringLiteral("{\"a\": [\"2026-03-01\""));
    EXPECT_TRUE(repository.load().empty());
    EXPECT_EQ(store.get(kKey), QStringLiteral("{\"a\": [\"2026-03-01\""));
    repository.checkIn("a", {2026, 3, 2});
    EXPECT_EQ(store.get(kKey), QStringLiteral("{\"a\":[\"2026-03-02\"]}"));
}

} // namespace
} // namespace corvanta
