/*
 * Hands out one process-wide mutex, recursive so its holder may lock again.
 */
#include "render/scene/CoinLock.h"

std::recursive_mutex& coinLock()
{
    static std::recursive_mutex lock;
    return lock;
}
