#pragma once

#include <csignal>
#include <sys/resource.h>

namespace halvane {

/// Lowers the largest file size this process may write while it lives, so that a write fails for
/// certain even as root: the kernel refuses with EFBIG instead of raising SIGXFSZ, which is ignored
/// meanwhile. Both are put back when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit lowered = m_previous;
        lowered.rlim_cur = bytes;
        m_isActive = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// Whether the lower limit is in force.
    bool isActive() const { return m_isActive; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_isActive = false;
};

} // namespace halvane
