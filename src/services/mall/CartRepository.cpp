/*
 * Reads and writes the whole cart as one text value under one key, converting through readCart and
 * writeCart.
 */
#include "mall/CartRepository.h"

#include "storage/KeyValueStore.h"

namespace corvanta {

CartRepository::CartRepository(KeyValueStore& store)
    : m_store(store)
{
}

std::vector<CartLine> CartRepository::load() const
{
    const auto stored = m_store.get(QString::fromLatin1(kStorageKey));
    // A missing key gives an empty cart.
    return stored ? readCart(stored->toStdString()) : std::vector<CartLine> {};
}

void CartRepository::save(const std::vector<CartLine>& cart)
{
    m_store.set(QString::fromLatin1(kStorageKey), QString::fromStdString(writeCart(cart)));
}

} // namespace corvanta
