// The scene library keeps process-wide state (notification counters, name lists, cache ids) that
// two threads must not change at once. A thread that builds, changes or renders scene graphs
// while another thread may do the same holds this lock for as long as it does.
#pragma once

#include <mutex>

std::recursive_mutex& coinLock();
