/*
 * Rounds the items up to whole pieces and lays out the contiguous ranges that take() later draws
 * from.
 */
#include "growth/SharedPieces.h"

#include <algorithm>

// With no pieces take() never sets allDone_, so it must start true or wait() would not return.
SharedPieces::SharedPieces(int items, int pieceItems, int workers)
    : items_(std::max(0, items)), pieceItems_(std::max(1, pieceItems)),
      pieces_((items_ + pieceItems_ - 1) / pieceItems_), workers_(std::max(1, workers)),
      shares_(new Share[static_cast<std::size_t>(workers_)]), allDone_(pieces_ == 0)
{
    for (int w = 0; w < workers_; ++w) {
        // 10 pieces for 4 workers start at 0, 2, 5, 7; each share ends where the next starts, so
        // no piece is lost.
        shares_[w].next.store(static_cast<int>(static_cast<long long>(pieces_) * w / workers_),
                              std::memory_order_relaxed);
        shares_[w].end = static_cast<int>(static_cast<long long>(pieces_) * (w + 1) / workers_);
    }
}
