/*
 * Serves the built-in catalogue from a coroutine that completes without suspending.
 */
#include "devices/DeviceCatalogSource.h"

#include "devices/BuiltinDeviceCatalog.h"

namespace corvanta {

QCoro::Task<DeviceCatalogSnapshot> BuiltinDeviceCatalogSource::fetchSnapshot()
{
    co_return builtinDeviceCatalog();
}

} // namespace corvanta
