#pragma once

#include <QObject>

#include <nlohmann/json.hpp>

#include <optional>

namespace corvanta {

/// The record saved last in this run (for the result page); empty at start and never persisted.
class LastCompletedRecord : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// A copy of the record, or nullopt before the first save of this run.
    [[nodiscard]] std::optional<nlohmann::ordered_json> record() const { return m_record; }
    void set(nlohmann::ordered_json record)
    {
        m_record = std::move(record);
        emit changed();
    }

signals:
    void changed();

private:
    std::optional<nlohmann::ordered_json> m_record;
};

} // namespace corvanta
