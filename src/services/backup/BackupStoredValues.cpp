/*
 * Lists the key-value store entries that travel in a backup, and reads or merges them in the data
 * directory's SQLite store. readBackedUpValues opens the store read-only and collects each listed
 * key it finds. mergeStoredValues lets KeyValueStore create the file, then inserts every value in
 * one immediate transaction and leaves keys that already exist untouched. Both first check the kv
 * table's columns with isOwnLayout, so a file of any other layout is neither read nor written.
 * Summary names come from the same table and fall back to the raw key.
 */
#include "backup/BackupStoredValues.h"

#include "backup/SqliteConnection.h"
#include "connection/DeviceBindingRepository.h"
#include "courses/CourseCheckInRepository.h"
#include "devices/DeviceLibraryStore.h"
#include "mall/CartRepository.h"
#include "profile/MotionProfileRepository.h"
#include "records/DifficultyAdvisor.h"
#include "storage/KeyValueStore.h"
#include "updates/UpdatePolicyRepository.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace corvanta {

namespace {

// This order is the order readBackedUpValues returns, and so the order of the backup's JSON, which
// BackupWriter builds with ordered_json.
constexpr std::array kBackedUp = {
    BackedUpValue {MotionProfileRepository::kStorageKey, "个人活动范围"},
    BackedUpValue {MotionProfileRepository::kHistoryKey, "活动范围历史"},
    BackedUpValue {DeviceLibraryStore::kStorageKey, "设备库"},
    BackedUpValue {DeviceBindingRepository::kStorageKey, "绑定的设备"},
    BackedUpValue {CourseCheckInRepository::kStorageKey, "课程打卡"},
    BackedUpValue {CartRepository::kStorageKey, "购物车"},
    BackedUpValue {DifficultyAdvisor::kSettingKey, "自适应难度设置"},
    BackedUpValue {UpdatePolicyRepository::kStorageKey, "更新策略"},
};

QString storePath(const QString& dataDirectory)
{
    return QDir(dataDirectory).filePath(QString::fromLatin1(KeyValueStore::kFileName));
}

/// Only a "kv" table of exactly our two columns is written to; anything else is another program's.
bool isOwnLayout(SqliteConnection& store)
{
    SqliteStatement columns = store.prepare("SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid");
    std::vector<std::pair<std::string, std::int64_t>> found;
    while (columns.next())
        found.emplace_back(std::string(columns.text(0)), columns.integer(1));
    // A query error also counts as a foreign layout.
    return !columns.failed()
        && found == std::vector<std::pair<std::string, std::int64_t>> {{"key", 1}, {"value", 0}};
}

} // namespace

std::span<const BackedUpValue> backedUpValues()
{
    return kBackedUp;
}

std::optional<std::string> backedUpValueName(std::string_view key)
{
    const auto found = std::find_if(
        kBackedUp.begin(), kBackedUp.end(), [key](const BackedUpValue& value) { return value.key == key; });
    if (found == kBackedUp.end())
        return std::nullopt;
    return std::string(found->name);
}

std::optional<StoredValues> readBackedUpValues(const QString& dataDirectory)
{
    const QString path = storePath(dataDirectory);
    // A missing store is an empty result, not an error, and the file is not created.
    if (!QFileInfo::exists(path))
        return StoredValues {};
    SqliteConnection store;
    // nullopt separates an unreadable or foreign store from an empty one; BackupWriter refuses the
    // backup on it.
    if (!store.open(path, SqliteConnection::Mode::ReadOnly) || !isOwnLayout(store))
        return std::nullopt;
    StoredValues values;
    for (const auto& wanted : kBackedUp) {
        SqliteStatement query = store.prepare("SELECT value FROM kv WHERE key = ?1");
        query.bind(1, std::string_view(wanted.key));
        // An absent key gives no row and no failure, so it is just skipped; a query error aborts
        // the whole read.
        if (query.next())
            values.emplace_back(wanted.key, std::string(query.text(0)));
        else if (query.failed())
            return std::nullopt;
    }
    return values;
}

std::optional<QString> mergeStoredValues(const QString& dataDirectory, const StoredValues& values,
    std::vector<std::string>& taken, std::vector<std::string>& kept)
{
    const auto failed = QStringLiteral("无法写入本机数据，训练记录已恢复，其他数据未做更改。");
    // With nothing to merge the directory is not touched, so a backup without stored values never
    // creates a store.
    if (values.empty())
        return std::nullopt;
    // The store sets up its own file the way the application expects it (WAL journal, the kv table).
    {
        // The object only lives inside this block, so it is gone before the direct connection
        // below opens the same file.
        KeyValueStore created(dataDirectory);
    }
    SqliteConnection store;
    // BEGIN IMMEDIATE takes the write lock at once, so another writer is met (and waited for by
    // the busy timeout) before any row is inserted.
    if (!store.open(storePath(dataDirectory), SqliteConnection::Mode::ReadWrite) || !isOwnLayout(store)
        || !store.exec("BEGIN IMMEDIATE"))
        return failed;
    std::vector<std::string> newlyTaken;
    std::vector<std::string> alreadyThere;
    for (const auto& [key, value] : values) {
        SqliteStatement insert
            = store.prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO NOTHING");
        insert.bind(1, key);
        insert.bind(2, value);
        insert.next();
        if (insert.failed()) {
            store.exec("ROLLBACK");
            return failed;
        }
        (store.changes() > 0 ? newlyTaken : alreadyThere).push_back(backedUpValueName(key).value_or(key));
    }
    // A failed COMMIT is rolled back, so either every new key is stored or none is.
    if (!store.exec("COMMIT")) {
        store.exec("ROLLBACK");
        return failed;
    }
    // The output vectors are assigned only on success; on any failure the caller's vectors keep
    // what they held.
    taken = std::move(newlyTaken);
    kept = std::move(alreadyThere);
    return std::nullopt;
}

} // namespace corvanta
