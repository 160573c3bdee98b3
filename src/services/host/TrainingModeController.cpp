/*
 * Desktop defaults: entering reports every flag false, and refreshing and leaving finish at once.
 */
#include "host/TrainingModeController.h"

namespace corvanta {

QCoro::Task<TrainingModeResult> TrainingModeController::enterTrainingMode()
{
    co_return TrainingModeResult {};
}

QCoro::Task<> TrainingModeController::refreshTrainingMode()
{
    co_return;
}

QCoro::Task<> TrainingModeController::leaveTrainingMode()
{
    co_return;
}

} // namespace corvanta
