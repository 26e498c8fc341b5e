// The sleeping half of SpinThenSleep, on Linux futexes: the kernel compares the word with the
// value the waiter saw under its own lock, so a wake between the last look and the sleep is not
// lost.
#include "growth/SpinThenSleep.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex is a plain 32-bit word");

void SpinThenSleep::sleep(std::uint32_t seen)
{
    // An interruption or a changed word returns early; waitUntil looks again either way.
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&wakes_), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void SpinThenSleep::wake(int waiters)
{
    wakes_.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&wakes_), FUTEX_WAKE_PRIVATE,
            waiters == everyone ? INT_MAX : waiters, nullptr, nullptr, 0);
}
