/*
 * Converts UpdatePolicy to its stored value and its shown label, and stored text back to a policy.
 */
#include "updates/UpdatePolicy.h"

namespace corvanta {

std::string_view updatePolicyValue(UpdatePolicy policy)
{
    switch (policy) {
    case UpdatePolicy::Silent:
        return "silent";
    case UpdatePolicy::Manual:
        return "manual";
    case UpdatePolicy::Prompt:
        // Prompt shares the fallback after the switch, so a value outside the enumerators also
        // gives "prompt".
        break;
    }
    return "prompt";
}

std::string_view updatePolicyLabel(UpdatePolicy policy)
{
    switch (policy) {
    case UpdatePolicy::Silent:
        return "自动检查并下载";
    case UpdatePolicy::Manual:
        return "手动检查";
    case UpdatePolicy::Prompt:
        break;
    }
    return "提醒更新";
}

UpdatePolicy parseUpdatePolicy(std::string_view value)
{
    for (const auto policy : kUpdatePolicies) {
        if (updatePolicyValue(policy) == value)
            return policy;
    }
    // Text matching no policy's stored value, such as "Silent" or "", gives kDefaultUpdatePolicy.
    return kDefaultUpdatePolicy;
}

} // namespace corvanta
