#pragma once

#include <csignal>
#include <sys/resource.h>

namespace halyx::test {

// A full disk, as even root meets it, while this lives: the file size limit makes every write
// past bytes fail (with the signal that would end the process ignored).
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes)
    {
        active = ::getrlimit(RLIMIT_FSIZE, &saved) == 0;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = saved;
        tiny.rlim_cur = bytes;
        active = active && ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~FullDisk()
    {
        if (active)
            ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isActive() const { return active; }

private:
    struct rlimit saved = {};
    void (*oldHandler)(int) = nullptr;
    bool active = false;
};

} // namespace halyx::test
