// A limit on how long a test waits for work that a fault could make wait for ever.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Started before the work, told by done() when it has ended; if that has not come after a generous
// while, calls `rescue` (which lets the work end, or aborts naming it), so that a fault fails the
// test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> rescue)
        : thread_([this, rescue] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!changed_.wait_for(lock, std::chrono::seconds(120), [this] { return done_; })) {
                  rescued_ = true;
                  rescue();
              }
          })
    {
    }
    // True when the work ended without the rescue.
    bool done()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        thread_.join();
        return !rescued_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool rescued_ = false;
    std::thread thread_;
};
