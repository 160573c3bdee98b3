#pragma once

#include "training/GameRegistry.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace corvanta {

/// Hands the application's game registry to QML components that resolve stored records to games. The
/// composition root builds it once over the registry it owns and injects it as a required property.
class GameRegistryHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")

public:
    explicit GameRegistryHandle(const GameRegistry& registry, QObject* parent = nullptr)
        : QObject(parent)
        , m_registry(registry)
    {
    }

    const GameRegistry& registry() const { return m_registry; }

private:
    const GameRegistry& m_registry;
};

} // namespace corvanta
