/*
 * Desktop default: the handler is ignored and unsubscribing does nothing.
 */
#include "host/BackButtonController.h"

namespace corvanta {

std::function<void()> BackButtonController::onBack(std::function<void(BackButtonEvent)> /*handler*/)
{
    return [] {};
}

} // namespace corvanta
