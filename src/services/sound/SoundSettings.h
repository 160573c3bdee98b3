#pragma once

namespace corvanta {

class KeyValueStore;

/// The user's sound choices.
struct SoundSettings {
    static constexpr double kDefaultVolume = 0.7;

    /// From 0 (silent) to 1.
    double volume = kDefaultVolume;
    bool muted = false;

    friend bool operator==(const SoundSettings&, const SoundSettings&) = default;
};

/// The sound settings in the key-value store, as {"volume": 0.7, "muted": false} under kStorageKey.
class SoundSettingsRepository {
public:
    static constexpr const char* kStorageKey = "corvanta.sound.v1";

    /// `store` must outlive the repository.
    explicit SoundSettingsRepository(KeyValueStore& store);

    /// The stored settings; the defaults for nothing stored, and per field for anything unreadable.
    [[nodiscard]] SoundSettings load() const;
    void save(const SoundSettings& settings);

private:
    KeyValueStore* m_store;
};

} // namespace corvanta
