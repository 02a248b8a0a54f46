// Running one piece of work over slices of a range, each slice on a thread of its own.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

// The processors this process may run on.
inline unsigned ProcessorsAvailable() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// How many pieces a text of `size` units is worth cutting into: `threads` when positive, else
// one for each `perPiece` units, at least one and at most one for each processor.
inline int PieceCount(qsizetype size, int threads, qsizetype perPiece) {
    if (threads > 0) return threads;
    return int(std::clamp<qsizetype>(size / perPiece, 1, qsizetype(ProcessorsAvailable())));
}

// Where `pieces` pieces of [0, n) start: 0, then at or after each even cut the first position at
// which canStart(at) holds (n when none does), followed by n.
template <typename CanStart>
std::vector<qsizetype> PieceStarts(qsizetype n, int pieces, const CanStart& canStart) {
    std::vector<qsizetype> starts(size_t(pieces) + 1, n);
    starts[0] = 0;
    for (int k = 1; k < pieces; ++k) {
        qsizetype at = std::max(starts[size_t(k) - 1], n * k / pieces);
        while (at < n && !canStart(at))
            ++at;
        starts[size_t(k)] = at;
    }
    return starts;
}

// Runs fn(part, begin, end) over `parts` even slices of [0, n), each on a thread of its own (the
// first on the calling thread, and any a thread could not be started for), and rethrows the
// first failure once all have ended.
template <typename Fn> void ForSlices(qsizetype n, int parts, const Fn& fn) {
    if (parts <= 1) {
        fn(0, qsizetype(0), n);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
    auto run = [&](int p) {
        try {
            fn(p, n * p / parts, n * (p + 1) / parts);
        } catch (...) {
            errors[size_t(p)] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(parts - 1));
    std::vector<int> leftover;
    for (int p = 1; p < parts; ++p) {
        try {
            pool.emplace_back(run, p);
        } catch (...) {
            leftover.push_back(p);
        }
    }
    run(0);
    for (int p : leftover)
        run(p);
    for (std::thread& t : pool)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}
