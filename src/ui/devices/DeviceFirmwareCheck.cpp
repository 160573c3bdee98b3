/*
 * Runs the demonstration check as a coroutine: check() starts run() unless a check is pending, and
 * run() sets checking, waits kCheckTime on the injected Delay, then stores a fixed result. reset()
 * raises m_generation, so a pending run() ends silently after its wait.
 */
#include "DeviceFirmwareCheck.h"

#include "time/Delay.h"

#include <QPointer>

namespace corvanta {

DeviceFirmwareCheck::DeviceFirmwareCheck(Delay& delay, QObject* parent)
    : QObject(parent)
    , m_delay(delay)
{
}

void DeviceFirmwareCheck::check()
{
    if (m_checking)
        return;
    QCoro::connect(run(m_generation), this, [] {});
}

void DeviceFirmwareCheck::reset()
{
    ++m_generation;
    m_checking = false;
    m_resultText.clear();
    emit changed();
}

QCoro::Task<> DeviceFirmwareCheck::run(std::uint64_t generation)
{
    QPointer<DeviceFirmwareCheck> self(this);
    m_checking = true;
    m_resultText.clear();
    emit changed();
    co_await m_delay.wait(kCheckTime);
    // self catches destruction of this object during the wait; a generation mismatch means reset()
    // was called meanwhile, so that run's result is dropped.
    if (!self || generation != m_generation)
        co_return;
    m_checking = false;
    m_resultText = QStringLiteral("演示环境：已是最新版本");
    emit changed();
}

} // namespace corvanta
