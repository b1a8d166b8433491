// Starting a helper thread where the system may have none to give: the
// import's decoders and the sheets' encoder then do the work on the calling
// thread instead.
#pragma once

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

// Tests set this to make every StartThread fail, as it does when the
// system has no thread to give.
extern std::atomic<bool> gRefuseThreadsForTests;

// Starts `work` on `thread`; false when no thread could be started
// (std::thread threw), and the caller then does the work itself.
template <typename Work>
bool StartThread(std::thread& thread, Work&& work) {
#if defined(__cpp_exceptions)
    try {
        if (gRefuseThreadsForTests)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        thread = std::thread(std::forward<Work>(work));
    } catch (const std::system_error&) {
        return false;
    }
#else
    thread = std::thread(std::forward<Work>(work));
#endif
    return true;
}
