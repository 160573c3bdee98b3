#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace corvanta {

/// A value of the key-value store that belongs to the user and travels in a backup.
struct BackedUpValue {
    const char* key;
    /// How the summary names it.
    const char* name;
};

/// The user's own stored data: the motion profile and its history, the device library and binding,
/// course check-ins, the cart and the settings. Not the report queue (its reports are this machine's
/// errand to the service) and not the newest accepted update manifest (this installation's guard);
/// session tokens are never in the store at all, they live in the system keychain.
[[nodiscard]] std::span<const BackedUpValue> backedUpValues();
[[nodiscard]] std::optional<std::string> backedUpValueName(std::string_view key);

using StoredValues = std::vector<std::pair<std::string, std::string>>;

/// The backed-up values present in the data directory's key-value store, in backedUpValues() order.
/// A directory without a store has none; the store is only read, never created.
[[nodiscard]] std::optional<StoredValues> readBackedUpValues(const QString& dataDirectory);

/// Stores each value whose key the store does not have yet, in one transaction; fills `taken` and
/// `kept` with their names. The failure's text otherwise, with nothing written.
[[nodiscard]] std::optional<QString> mergeStoredValues(const QString& dataDirectory,
    const StoredValues& values, std::vector<std::string>& taken, std::vector<std::string>& kept);

} // namespace corvanta
