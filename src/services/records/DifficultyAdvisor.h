#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <map>
#include <optional>
#include <string>

namespace corvanta {

class GameRegistry;
class KeyValueStore;
class TrainingRecordStore;

/// Opt-in adaptive difficulty: whether it is on (kSettingKey in the key-value store, off unless it
/// reads "true") and, for each game whose difficulty adapts, the value its next session runs with.
///
/// The proposals are worked out from the stored records off the interface thread and kept here, so the
/// training page reads them without waiting: on creation and on switching on, and after every saved
/// session. Until the first reading has finished, and for a game without history, sessions run with
/// the defaults. A failed reading keeps the proposals it had.
class DifficultyAdvisor : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kSettingKey = "corvanta.training.adaptive-difficulty.v1";

    DifficultyAdvisor(KeyValueStore& store, TrainingRecordStore& records, const GameRegistry& registry,
        QObject* parent = nullptr);

    [[nodiscard]] bool enabled() const;
    void setEnabled(bool enabled);

    /// The value of the game's adaptive parameter for its next session; nullopt while switched off, for
    /// a game whose difficulty is fixed, or before its history has been read.
    [[nodiscard]] std::optional<double> proposal(const std::string& gameId) const;

    /// Reads the history again (when switched on); the proposals change once it has been read.
    void refresh();

signals:
    void enabledChanged();
    /// A reading of the history has finished and the proposals are current.
    void proposalsChanged();

private:
    QCoro::Task<> runRefresh(QPointer<DifficultyAdvisor> self);

    KeyValueStore& m_store;
    TrainingRecordStore& m_records;
    const GameRegistry& m_registry;
    std::map<std::string, double> m_proposals;
    /// Taken at the start of each reading; an older reading that ends later is dropped.
    int m_generation = 0;
};

} // namespace corvanta
