// The decoders' shared memory (see memory_budget.h).
#include "memory_budget.h"

#include <chrono>

bool MemoryBudget::Take(std::size_t bytes, const std::atomic<bool>* cancel) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (holders_ > 0 && held_ + bytes > total_) {
        if (cancel && cancel->load()) return false;
        // A cancel sets a flag, never notifies: look at it now and then.
        freed_.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (cancel && cancel->load()) return false;
    held_ += bytes;
    ++holders_;
    return true;
}

void MemoryBudget::Give(std::size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ -= bytes;
        --holders_;
    }
    freed_.notify_all();
}

std::size_t MemoryBudget::Held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}
