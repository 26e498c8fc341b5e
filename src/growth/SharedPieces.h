// One phase of a ForceThreads::run call, its items (cells, triangles) handed out in pieces: each
// worker first takes the pieces of its own share, the items it had in the phase before and still
// holds in its cache, then whatever pieces the other shares have left. The phase is over when
// every piece is done, however many workers came: a worker whose core went to another thread
// holds up no more than the piece in its hands, and one that never comes is not waited for.
#pragma once

#include "growth/ForceThreads.h"
#include "growth/SpinWait.h"

#include <atomic>
#include <memory>

class SharedPieces {
public:
    // Cells a piece of a per-cell phase: whole share units, so that no two workers write one cache
    // line of a per-cell array, and every per-cell phase of a step splits the cells alike.
    static constexpr int cellsPerPiece = 4 * ForceThreads::shareUnit;

    // Items 0 .. items-1 in pieces of pieceItems, the pieces split in order into `workers` shares.
    SharedPieces(int items, int pieceItems, int workers);
    SharedPieces(const SharedPieces&) = delete;
    SharedPieces& operator=(const SharedPieces&) = delete;

    int pieceCount() const { return pieces_; }
    // The first item of a piece; piece == pieceCount() gives the item count.
    int pieceStart(int piece) const { return piece < pieces_ ? piece * pieceItems_ : items_; }

    // Calls work(piece, first, last) for each piece it takes, items first .. last-1: the pieces of
    // share `worker` first, then those left in the shares after it. Returns when none is left to
    // take; other workers may still be working on theirs.
    template <class Work>
    void take(int worker, const Work& work)
    {
        int done = 0;
        for (int k = 0; k < workers_; ++k) {
            Share& share = shares_[(worker + k) % workers_];
            while (share.next.load(std::memory_order_relaxed) < share.end) {
                const int piece = share.next.fetch_add(1, std::memory_order_relaxed);
                if (piece >= share.end)
                    break;
                work(piece, pieceStart(piece), pieceStart(piece + 1));
                ++done;
            }
        }
        // Counted once a worker, not once a piece: the count is the one line all workers write.
        // The waiters look at a flag of its own, written once, rather than at every count.
        if (done > 0 && finished_.fetch_add(done, std::memory_order_acq_rel) + done == pieces_)
            allDone_.store(true, std::memory_order_release);
    }

    // Returns once every piece is done; what was written in them is then visible.
    void wait() const
    {
        spinWait([this] { return allDone_.load(std::memory_order_acquire); });
    }

    template <class Work>
    void takeAndWait(int worker, const Work& work)
    {
        take(worker, work);
        wait();
    }

private:
    // The next piece to hand out of a share and one past its last, on a cache line of its own.
    struct alignas(64) Share {
        std::atomic<int> next{0};
        int end = 0;
    };

    const int items_;
    const int pieceItems_;
    const int pieces_;
    const int workers_;
    std::unique_ptr<Share[]> shares_;
    alignas(64) std::atomic<int> finished_{0};
    alignas(64) std::atomic<bool> allDone_;
};
