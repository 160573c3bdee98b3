#pragma once

#include "mall/Cart.h"

#include <vector>

namespace corvanta {

class KeyValueStore;

/// The mall cart, a JSON list under kStorageKey in the application's one key-value store.
class CartRepository {
public:
    static constexpr const char* kStorageKey = "corvanta.mall.cart.v1";

    /// `store` must outlive the repository.
    explicit CartRepository(KeyValueStore& store);

    /// The stored lines that are valid; nothing stored or unreadable text is an empty cart.
    [[nodiscard]] std::vector<CartLine> load() const;
    void save(const std::vector<CartLine>& cart);

private:
    KeyValueStore& m_store;
};

} // namespace corvanta
