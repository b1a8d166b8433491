// Memory shared by the threads that decode pictures at once: each takes
// what its picture will need before it reads the file, and waits while the
// others hold too much for it to fit. One alone always goes ahead, so a
// picture larger than the rest never waits for ever.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t bytes) : total_(bytes) {}
    // False, holding nothing, when *cancel was set while waiting.
    bool Take(std::size_t bytes, const std::atomic<bool>* cancel);
    void Give(std::size_t bytes);
    std::size_t Held() const;

private:
    const std::size_t total_;
    std::size_t held_ = 0;
    int holders_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
};

// Holds bytes of a budget for as long as it lives; a null budget holds none.
class BudgetHold {
public:
    BudgetHold() = default;
    BudgetHold(const BudgetHold&) = delete;
    BudgetHold& operator=(const BudgetHold&) = delete;
    ~BudgetHold() {
        if (budget_) budget_->Give(bytes_);
    }
    bool Take(MemoryBudget* budget, std::size_t bytes, const std::atomic<bool>* cancel) {
        if (!budget) return true;
        if (!budget->Take(bytes, cancel)) return false;
        budget_ = budget;
        bytes_ = bytes;
        return true;
    }

private:
    MemoryBudget* budget_ = nullptr;
    std::size_t bytes_ = 0;
};
