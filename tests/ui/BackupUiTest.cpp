/*
 * Drives the settings page's backup card end to end through the running app. Records are first
 * seeded straight into the record database; then the card is asked to back up to a temporary file,
 * restore from it, and restore from a file that is not a backup. The card works asynchronously, so
 * each request is followed by waiting until busy() is false, then advancing the harness so
 * bindings settle before visible text is read. A second test checks that a restore is refused
 * while a training route is open and goes ahead once the app leaves it.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "BackupCardModel.h"
#include "records/RecordDatabase.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// Dereferences the settings page's backup model without a null check, so the settings route must
// already have built it.
BackupCardModel& backupCard(AppHarness& app)
{
    return *app.ui().shell().settings()->backup();
}

/// The target reach fixture saved three times under other ids, as sessions of earlier days.
void storeSessions(AppHarness& app)
{
    QFile file(QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/target-reach-record.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    auto record = nlohmann::ordered_json::parse(text.begin(), text.end());
    // Opens the running app's own record file read-write, so the saved records are the ones the
    // card later backs up.
    RecordDatabase database(app.services().records().filePath(), RecordDatabase::Access::ReadWrite);
    std::vector<nlohmann::ordered_json> records;
    for (int i = 0; i < 3; ++i) {
        // Each copy gets its own id, so saveAll stores three records rather than overwriting one;
        // the restore later finds these same three ids already present.
        record["id"] = "backup-ui-" + std::to_string(i);
        records.push_back(record);
    }
    // saveAll returns a variant; any alternative other than RecordDone fails the test before the
    // card is touched.
    ASSERT_TRUE(std::holds_alternative<RecordDone>(database.saveAll(records)));
}

TEST(BackupUi, TheSettingsCardBacksUpAndRestoresAndTellsWhatItDid)
{
    AppHarness app({});
    app.start(QStringLiteral("/mine/settings"));
    storeSessions(app);
    // advance(0ms) lets pending events and bindings run, so the card's texts are in the
    // accessibility tree before they are looked up.
    app.advance(0ms);
    AccessibleDriver tree(app.window());
    EXPECT_TRUE(tree.has(QStringLiteral("备份与恢复")));
    EXPECT_TRUE(tree.has(QStringLiteral("备份到文件…"), QAccessible::Button));
    EXPECT_TRUE(tree.has(QStringLiteral("从文件恢复…"), QAccessible::Button));
    auto& card = backupCard(app);
    EXPECT_TRUE(card.suggestedFile().fileName().endsWith(QStringLiteral(".cvbackup")));

    // The platform's file dialog hands the chosen file to the card; here the test chooses it.
    QTemporaryDir files;
    const QUrl file = QUrl::fromLocalFile(files.filePath(QStringLiteral("备份.cvbackup")));
    // Counts every changed emission from here to the end, across backup, restore and the refused
    // file.
    QSignalSpy changes(&card, &BackupCardModel::changed);
    card.backupTo(file);
    // backupTo returns at once with busy already set and the progress text in place, before any
    // event has been processed.
    EXPECT_TRUE(card.busy());
    EXPECT_TRUE(card.busyText().startsWith(QStringLiteral("正在备份…")));
    app.advance(0ms);
    EXPECT_TRUE(app.isShown(QStringLiteral("backupProgressBar")));
    // qWaitFor spins the real event loop for up to 20000 ms; the harness is advanced separately
    // afterwards so the UI reflects the finished state.
    ASSERT_TRUE(QTest::qWaitFor([&card] { return !card.busy(); }, 20000));
    EXPECT_EQ(card.error(), QString());
    app.advance(0ms);
    // The summary counts the three records seeded by storeSessions.
    EXPECT_TRUE(tree.has(QStringLiteral("已备份 3 条训练记录（含回放）。")));
    EXPECT_FALSE(app.isShown(QStringLiteral("backupProgressBar")));

    card.restoreFrom(file);
    ASSERT_TRUE(QTest::qWaitFor([&card] { return !card.busy(); }, 20000));
    app.advance(0ms);
    // Restoring the file just written meets all three ids already stored, so nothing is restored
    // and the local copies are kept, as the message states.
    EXPECT_TRUE(tree.has(QStringLiteral("恢复了 0 条训练记录；另有 3 条本机已有，保留本机的记录。")));

    // A file that is not a backup is refused in words, on the card.
    const QString foreign = files.filePath(QStringLiteral("notes.txt"));
    {
        QFile notes(foreign);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("购物清单\n");
    }
    // A plain text file with a .txt name must be rejected with an error shown on the card, not
    // just end the busy state.
    card.restoreFrom(QUrl::fromLocalFile(foreign));
    ASSERT_TRUE(QTest::qWaitFor([&card] { return !card.busy(); }, 20000));
    app.advance(0ms);
    EXPECT_TRUE(app.isShown(QStringLiteral("backupError")));
    EXPECT_EQ(app.text(QStringLiteral("backupError")),
        QStringLiteral("该文件不是科梵达的备份文件，未做任何更改。"));
    // Only requires more than three emissions over the three requests; no exact count is pinned.
    EXPECT_GT(changes.count(), 3);
}

TEST(BackupUi, RestoringIsRefusedWhileATrainingRuns)
{
    AppHarness app({});
    app.start(QStringLiteral("/training/target-reach"));
    app.advance(100ms);
    auto& card = backupCard(app);
    // With the training route open the refusal is synchronous: busy never turns true and the error
    // is the card's fixed kTrainingRunning text.
    card.restoreFrom(QUrl::fromLocalFile(QStringLiteral("/nonexistent/backup.cvbackup")));
    EXPECT_FALSE(card.busy());
    EXPECT_EQ(card.error(), QString::fromUtf8(BackupCardModel::kTrainingRunning));
    // Once the training is left, the same request goes ahead (and finds no file).
    app.navigate(QStringLiteral("/mine/settings"));
    app.advance(100ms);
    card.restoreFrom(QUrl::fromLocalFile(QStringLiteral("/nonexistent/backup.cvbackup")));
    ASSERT_TRUE(QTest::qWaitFor([&card] { return !card.busy(); }, 20000));
    // The same missing path now reaches the file reader, which reports an unreadable backup
    // instead of the training refusal.
    EXPECT_EQ(card.error(), QStringLiteral("无法读取备份文件。"));
}

} // namespace
} // namespace corvanta
