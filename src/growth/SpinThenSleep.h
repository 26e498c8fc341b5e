// A place where threads wait for a condition that other threads make true. A waiter spins a
// short while, which is all most waits of the force steps take, and then sleeps in the kernel,
// so that a thread whose core went to another one (a movie's renderers) gets it back instead of
// waiting behind spinning workers. A thread that makes a condition true notifies the waiters,
// which costs a system call only while someone sleeps.
#pragma once

#include <immintrin.h>

#include <atomic>
#include <chrono>
#include <cstdint>

class SpinThenSleep {
public:
    SpinThenSleep() = default;
    SpinThenSleep(const SpinThenSleep&) = delete;
    SpinThenSleep& operator=(const SpinThenSleep&) = delete;

    // Returns once done() returns true. done() is called again and again and may do work itself
    // (take a piece that is ready); it must only turn true through a change that is followed by
    // a notification, or the waiter may sleep through it.
    template <class Done>
    void waitUntil(const Done& done)
    {
        if (done())
            return;
        // Spins first, and again after each wake-up: a notifyOne finds a spinning waiter and
        // leaves the sleepers alone, so a run of changes costs at most one wake-up a spin.
        for (;;) {
            spinners_.fetch_add(1, std::memory_order_relaxed);
            if (spinUntil(done)) {
                spinners_.fetch_sub(1, std::memory_order_relaxed);
                return;
            }
            // The count read before the last look: a wake after that look changes it, and the
            // sleep then returns at once.
            const std::uint32_t seen = wakes_.load(std::memory_order_acquire);
            sleepers_.fetch_add(1, std::memory_order_relaxed);
            // A notifier that still counts this waiter as spinning sees it as a sleeper too.
            spinners_.fetch_sub(1, std::memory_order_release);
            // Pairs with the fence of the notifications: either this look sees the change, or
            // the notifier sees this waiter.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            const bool finished = done();
            if (!finished)
                sleep(seen);
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
            if (finished)
                return;
        }
    }

    // Wakes every sleeping waiter, to look at its condition again. Call it after the change.
    void notifyAll()
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (sleepers_.load(std::memory_order_relaxed) > 0)
            wake(everyone);
    }
    // For a change that gives work to one waiter, which any of them can take: a waiter still
    // spinning will take it, else one sleeper is woken. A waiter whose done() can turn true for
    // a reason of its own may leave without the work; the notifier must then follow with a
    // notifyAll, as the wavefront does when it lets a row go.
    void notifyOne()
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (spinners_.load(std::memory_order_acquire) == 0 && sleepers_.load(std::memory_order_relaxed) > 0)
            wake(1);
    }

    // How long a waiter spins before it sleeps: longer than most waits inside a force step on
    // idle cores, short against the time slice a thread that lost its core waits for.
    static constexpr std::chrono::microseconds spinLimit{50};

private:
    // True as soon as done() is, false when it has not been for spinLimit.
    template <class Done>
    static bool spinUntil(const Done& done)
    {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            for (int k = 0; k < 64; ++k) {
                if (done())
                    return true;
                _mm_pause();
            }
            if (std::chrono::steady_clock::now() - start > spinLimit)
                return false;
        }
    }

    // Sleeps while wakes_ still holds `seen`; may return early.
    void sleep(std::uint32_t seen);
    // Wakes up to `waiters` sleepers; the others look again the next time they would sleep.
    void wake(int waiters);
    static constexpr int everyone = -1;

    std::atomic<std::uint32_t> wakes_{0};
    std::atomic<int> sleepers_{0};
    std::atomic<int> spinners_{0};
};
