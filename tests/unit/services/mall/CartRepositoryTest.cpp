/*
 * Tests that CartRepository reads missing or unparseable stored text as an empty cart, and that
 * saved lines, whatever their item ids, come back in order from a new store over the same
 * directory.
 */
#include "mall/CartRepository.h"

#include "storage/KeyValueStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(CartRepositoryTest, LinesSurviveReopeningTheStore)
{
    QTemporaryDir dir;
    {
        KeyValueStore store(dir.path());
        CartRepository repository(store);
        EXPECT_TRUE(repository.load().empty());
        store.set(QString::fromLatin1(CartRepository::kStorageKey), QStringLiteral("not a cart"));
        EXPECT_TRUE(repository.load().empty());
        repository.save({{"head-massager", 3}, {"retired-item", 1}});
    }
    KeyValueStore store(dir.path());
    EXPECT_EQ(
        CartRepository(store).load(), (std::vector<CartLine> {{"head-massager", 3}, {"retired-item", 1}}));
}

} // namespace
} // namespace corvanta
