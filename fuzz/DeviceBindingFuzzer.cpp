// Fuzz target for the remembered sensor as read back from the key-value store: any stored text through
// the device binding reader. Besides crashes it checks that an accepted binding is written and read
// back as itself, so a binding once loaded survives the next save.
#include "FuzzCheck.h"
#include "connection/DeviceBindingRepository.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString stored
        = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<corvanta::DeviceBinding> binding = corvanta::DeviceBindingRepository::parse(stored);
    if (!binding) {
        return 0;
    }
    const std::optional<corvanta::DeviceBinding> again
        = corvanta::DeviceBindingRepository::parse(corvanta::DeviceBindingRepository::serialize(*binding));
    corvanta::fuzz::require(
        again.has_value() && *again == *binding, "a stored binding does not read back as itself");
    return 0;
}
