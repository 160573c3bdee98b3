#pragma once

#ifdef __linux__
#include <sys/fsuid.h>
#include <unistd.h>

namespace corvanta::testing {

/// Makes this thread's file access checks those of an ordinary user, so permissions bind a root test.
class UnprivilegedFiles {
public:
    UnprivilegedFiles()
        : m_previous(::setfsuid(::geteuid() == 0 ? kNobody : ::geteuid()))
    {
    }
    ~UnprivilegedFiles() { ::setfsuid(static_cast<uid_t>(m_previous)); }
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    int m_previous;
};

} // namespace corvanta::testing
#endif
