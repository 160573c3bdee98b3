/*
 * Tests how DeviceBindingRepository stores a binding as one JSON object under kStorageKey in a
 * KeyValueStore, and how strictly it reads the value back. A value of the wrong shape loads as no
 * binding rather than failing.
 */
#include "connection/DeviceBindingRepository.h"

#include "storage/KeyValueStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(DeviceBindingRepositoryTest, SavesLoadsAndClearsThroughTheStore)
{
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    DeviceBindingRepository repository(store);
    EXPECT_EQ(repository.load(), std::nullopt);

    const DeviceBinding withAddress {"dev-1", QString("AA:BB:CC:DD:EE:FF"), "QM-RT57", 1765600000000.0};
    // A whole-number updatedAt is written without a fractional part, and a new repository on the
    // same store reads back the same binding.
    repository.save(withAddress);
    EXPECT_EQ(store.get(DeviceBindingRepository::kStorageKey),
        QString(
            R"({"deviceId":"dev-1","address":"AA:BB:CC:DD:EE:FF","name":"QM-RT57","updatedAt":1765600000000})"));
    EXPECT_EQ(DeviceBindingRepository(store).load(), withAddress);

    const DeviceBinding withoutAddress {"android-id", std::nullopt, "QM-RT57 训练", 12.5};
    // An absent address leaves the key out entirely, while a fractional updatedAt such as 12.5 is
    // kept.
    repository.save(withoutAddress);
    EXPECT_EQ(store.get(DeviceBindingRepository::kStorageKey),
        QString(R"({"deviceId":"android-id","name":"QM-RT57 训练","updatedAt":12.5})"));
    EXPECT_EQ(repository.load(), withoutAddress);

    repository.clear();
    EXPECT_EQ(store.get(DeviceBindingRepository::kStorageKey), std::nullopt);
    EXPECT_EQ(repository.load(), std::nullopt);
}

TEST(DeviceBindingRepositoryTest, StoredValuesOfTheWrongShapeLoadAsNoBinding)
{
    // Each text breaks one rule: a null address, a string updatedAt, a missing updatedAt, a
    // numeric id, a null name, a numeric address, an array or a bare string at the top level,
    // truncated JSON, text that is not JSON, and empty text.
    const char* const invalid[] = {
        R"({"deviceId":"d","address":null,"name":"n","updatedAt":1})",
        R"({"deviceId":"d","name":"n","updatedAt":"1"})",
        R"({"deviceId":"d","name":"n"})",
        R"({"deviceId":7,"name":"n","updatedAt":1})",
        R"({"deviceId":"d","name":null,"updatedAt":1})",
        R"({"deviceId":"d","address":5,"name":"n","updatedAt":1})",
        R"([{"deviceId":"d","name":"n","updatedAt":1}])",
        R"("text")",
        R"({"deviceId":"d","name":"n","updatedAt":1)",
        "not json",
        "",
    };
    for (const char* text : invalid)
        EXPECT_EQ(DeviceBindingRepository::parse(QString::fromUtf8(text)), std::nullopt) << text;

    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    // load applies the same check when the value comes from the store.
    store.set(
        DeviceBindingRepository::kStorageKey, R"({"deviceId":"d","address":null,"name":"n","updatedAt":1})");
    EXPECT_EQ(DeviceBindingRepository(store).load(), std::nullopt);
}

TEST(DeviceBindingRepositoryTest, ExtraFieldsAreToleratedAndEmptyAddressIsKept)
{
    const auto binding = DeviceBindingRepository::parse(
        R"({"deviceId":"d","address":"","name":"n","updatedAt":3,"extra":true})");
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->address, QString(""));
    EXPECT_EQ(binding->updatedAt, 3.0);
}

} // namespace
} // namespace corvanta
