/*
 * Defines the category under which startDetached logs escaped failures.
 */
#include "sensor/DetachedTask.h"

namespace corvanta {

Q_LOGGING_CATEGORY(lcDetachedTask, "corvanta.services.task")

} // namespace corvanta
