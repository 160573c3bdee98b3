/*
 * Turns the last completed record, a JSON value held by LastCompletedRecord, into the result
 * page's heading, device line and two row models. The constructor connects the record's changed
 * signal to refresh() and calls it once, so the page is filled before any change arrives.
 * refresh() rebuilds every field from scratch and emits a single changed() for all of them, while
 * the two Router methods open other pages.
 */
#include "ResultViewModel.h"

#include "app/Router.h"
#include "records/LastCompletedRecord.h"
#include "training/GameRegistry.h"

namespace corvanta {
namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

/// The text at `key` of an object, or empty for anything else.
QString textField(const nlohmann::ordered_json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    // A missing key and a non-string value both give an empty text.
    return found != object.end() && found->is_string() ? text(found->get<std::string>()) : QString();
}

QString durationText(const nlohmann::ordered_json& record)
{
    // A missing result, a missing durationMs or a non-number value leaves zero; a negative value
    // is clamped to zero.
    double durationMs = 0.0;
    const auto result = record.find("result");
    if (result != record.end() && result->is_object()) {
        const auto duration = result->find("durationMs");
        if (duration != result->end() && duration->is_number())
            durationMs = std::max(0.0, duration->get<double>());
    }
    // One decimal place of seconds: 12345 ms gives "12.3 s".
    return QString::number(durationMs / 1000.0, 'f', 1) + QStringLiteral(" s");
}

} // namespace

ResultViewModel::ResultViewModel(
    LastCompletedRecord& last, const GameRegistry& registry, Router& router, QObject* parent)
    : QObject(parent)
    , m_last(last)
    , m_registry(registry)
    , m_router(router)
{
    connect(&m_last, &LastCompletedRecord::changed, this, &ResultViewModel::refresh);
    refresh();
}

void ResultViewModel::refresh()
{
    const auto record = m_last.record();
    // A stored value that is not a JSON object counts as no record.
    m_hasRecord = record.has_value() && record->is_object();
    QList<QVariantList> metrics;
    QList<QVariantList> sections;
    // Every field is reset first, so an absent record or a failed presentation keeps none of the
    // previous record's values.
    m_heading = QStringLiteral("训练结果");
    m_deviceLine.clear();
    m_presentable = false;
    if (m_hasRecord) {
        const QString gameName = textField(*record, "gameName");
        if (!gameName.isEmpty())
            m_heading = gameName;
        const auto device = record->find("device");
        if (device != record->end()) {
            const QString model = textField(*device, "modelName");
            if (!model.isEmpty())
                m_deviceLine = QStringLiteral("设备：") + model;
        }
        // The duration row comes first for every record, whether or not its game can present it.
        metrics.push_back({QStringLiteral("有效训练时长"), durationText(*record)});
        // With an empty presentation, presentable stays false and the duration row is the only
        // metric.
        if (const auto presentation = presentRecord(m_registry, *record)) {
            m_presentable = true;
            for (const DisplayMetric& metric : presentation->metrics)
                metrics.push_back({text(metric.label), text(metric.value)});
            for (const PresentationSection& section : presentation->sections) {
                // Heading rows fill the four columns kind, label, value and detail, leaving the
                // last two empty.
                sections.push_back({QStringLiteral("heading"), text(section.title), QString(), QString()});
                for (const PresentationItem& item : section.items)
                    sections.push_back({QStringLiteral("item"), text(item.label), text(item.value),
                        item.detail ? text(*item.detail) : QString()});
            }
        }
    }
    // Both row models are replaced whole on every refresh, even when the record is unchanged.
    m_metrics.setRows(std::move(metrics));
    m_sections.setRows(std::move(sections));
    emit changed();
}

void ResultViewModel::backToGames()
{
    m_router.push(QStringLiteral("/games"));
}

void ResultViewModel::openHistory()
{
    m_router.push(QStringLiteral("/mine/history"));
}

} // namespace corvanta
