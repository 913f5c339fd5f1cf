// A job run on a thread of its own, beside what the calling thread does
// meanwhile; wait() (or the destructor, however the caller's scope ends)
// joins it, and rethrows what the job threw.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <utility>

namespace qxdump {

class Beside {
public:
    explicit Beside(std::function<void()> job);
    ~Beside();
    Beside(const Beside &) = delete;
    Beside &operator=(const Beside &) = delete;
    void wait();

private:
    static DWORD WINAPI run(void *self);
    void join();
    std::function<void()> job_;
    std::exception_ptr thrown_;
    HANDLE thread_ = nullptr;
};

} // namespace qxdump
