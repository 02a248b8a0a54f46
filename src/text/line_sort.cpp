// Ordering lines by collation: sort keys built on several threads, a parallel sort by them.
//
// A line's sort key is a string whose plain byte order is the collation order, so the sort never
// calls the collator: it sorts by sixteen bytes of the keys at a time, held in the entries, and
// reads further only where keys agree so far. ICU (the collator behind QCollator) writes such
// keys; QCollator's own keys can only be compared through QCollatorSortKey::compare, so without
// ICU the sort compares those. The C locale needs no collator: a line's key is the line itself,
// case-folded as it is read.
#include "text/line_sort.h"

#include "text/line_breaks.h"
#include "text/line_operations.h"
#include "text/parallel_slices.h"
#include "text/work_progress.h"

#include <QChar>
#include <QCollator>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

#if defined(QUILLORY_HAVE_ICU)
#include <unicode/ucol.h>
#include <unicode/uiter.h>
#endif

namespace {

// Fewer lines than this per thread are not worth starting one.
constexpr qsizetype kLinesPerThread = 16384;
constexpr int kMaxThreads = 32;
// With progress to report, each thread goes through its slice in pieces of so many lines, or
// characters where the text is split, and tells the meter after each.
constexpr qsizetype kLinesPerPiece = 16384;
constexpr qsizetype kCharsPerPiece = qsizetype(1) << 16;

// The length of the pieces a slice of `length` units is gone through in.
qsizetype PieceOf(const TProgressMeter& meter, qsizetype length, qsizetype piece) {
    return meter.Reporting() ? piece : std::max<qsizetype>(1, length);
}

int ThreadCount(qsizetype lines, int wanted) {
    if (wanted <= 0) {
        const unsigned machine = ProcessorsAvailable();
        wanted = int(std::min<qsizetype>(std::min<unsigned>(machine, kMaxThreads),
                                         std::max<qsizetype>(1, lines / kLinesPerThread)));
    }
    return int(std::clamp<qsizetype>(wanted, 1, std::max<qsizetype>(1, lines)));
}

// Sorts v by less (a strict total order) on `parts` threads: each sorts a slice, then pairs of
// sorted runs are merged, the pairs of one round in parallel. The meter's stage, up to `until`,
// counts each slice sorted and each pair merged; a cancel stops it between rounds, v unsorted.
template <typename T, typename Less>
void ParallelSort(std::vector<T>& v, const Less& less, int parts, TProgressMeter& meter,
                  int until) {
    const qsizetype n = qsizetype(v.size());
    if (parts <= 1 || n < 4 * qsizetype(parts)) {
        meter.Stage(n, until);
        std::sort(v.begin(), v.end(), less);
        meter.EndStage();
        return;
    }
    int rounds = 0;
    while ((1 << rounds) < parts)
        ++rounds;
    meter.Stage(n * (rounds + 1), until);
    std::vector<qsizetype> runs(size_t(parts) + 1);
    for (int p = 0; p <= parts; ++p)
        runs[size_t(p)] = n * p / parts;
    ForSlices(n, parts, [&](int, qsizetype b, qsizetype e) {
        std::sort(v.begin() + b, v.begin() + e, less);
        meter.Add(e - b);
    });
    if (meter.Cancelled()) return;
    std::vector<T> other(v.size());
    T* from = v.data();
    T* to = other.data();
    while (runs.size() > 2) {
        const int count = int(runs.size()) - 1; // runs in this round
        const int tasks = (count + 1) / 2;
        ForSlices(tasks, tasks, [&](int task, qsizetype, qsizetype) {
            const qsizetype a = runs[size_t(2 * task)];
            const qsizetype m = runs[size_t(std::min(2 * task + 1, count))];
            const qsizetype e = runs[size_t(std::min(2 * task + 2, count))];
            std::merge(from + a, from + m, from + m, from + e, to + a, less);
            meter.Add(e - a);
        });
        if (meter.Cancelled()) return;
        std::vector<qsizetype> next;
        next.reserve(size_t(tasks) + 1);
        for (int k = 0; k <= count; k += 2)
            next.push_back(runs[size_t(k)]);
        if (next.back() != n) next.push_back(n);
        runs.swap(next);
        std::swap(from, to);
    }
    if (from != v.data()) v.swap(other);
    meter.EndStage();
}

// --- Sorting by keys ---------------------------------------------------------------------------

// Sixteen bytes of a key as one number.
using TWindow = unsigned __int128;

// A line and what the sort knows of its key. A key is a string of digits (bytes, or UTF-16 units
// in the C locale) whose order is the collation order; `window` holds the digits the sort looks
// at now, as many as one read of the key brings.
struct TKeyEntry {
    TWindow window;
    std::uint64_t place;  // where the key is read on: its start, or the collator's state in it
    std::uint32_t length; // digits of the key (known so far)
    std::uint32_t line;
};

// How keys are read (one reader per thread):
//   kWidth                  digits a window holds
//   Start(line)             the entry of a line, no window read yet
//   Window(entry, depth)    the digits [depth, depth + kWidth), zeros past the key's end; windows
//                           are read in order of depth, each once
//   GoesOn(entry, depth)    whether the key has digits past the window at depth
//   Prefetch(entry, depth)  asks the memory for the next window early

// The C locale: a line is its own key, each UTF-16 unit case-folded as it is read, as
// QString::compare with Qt::CaseInsensitive folds them (a low surrogate becomes the low
// surrogate of its folded pair).
class TFoldedText {
public:
    static constexpr std::uint32_t kWidth = 8;

    TFoldedText(const char16_t* text, std::span<const TLineSpan> lines)
        : text_(text), lines_(lines) {}

    TKeyEntry Start(std::uint32_t line) const {
        const TLineSpan& l = lines_[line];
        return {0, reinterpret_cast<std::uintptr_t>(text_ + l.start), std::uint32_t(l.length),
                line};
    }
    static TWindow Window(TKeyEntry& e, std::uint32_t depth) {
        const auto* p = reinterpret_cast<const char16_t*>(std::uintptr_t(e.place));
        TWindow w = 0;
        for (std::uint32_t k = depth; k < depth + kWidth; ++k)
            w = (w << 16) | (k < e.length ? Fold(p, k) : 0);
        return w;
    }
    static bool GoesOn(const TKeyEntry& e, std::uint32_t depth) {
        return e.length > depth + kWidth;
    }
    static void Prefetch(const TKeyEntry& e, std::uint32_t depth) {
        __builtin_prefetch(reinterpret_cast<const char16_t*>(std::uintptr_t(e.place)) + depth);
    }

private:
    static char16_t Fold(const char16_t* p, std::uint32_t k) {
        const char16_t c = p[k];
        if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        if (QChar::isLowSurrogate(c) && k > 0 && QChar::isHighSurrogate(p[k - 1]))
            return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(p[k - 1], c)));
        return char16_t(QChar::toCaseFolded(char32_t(c)));
    }

    const char16_t* text_;
    std::span<const TLineSpan> lines_;
};

// The order of keys that agree before `depth`, decided by their windows at `depth`. Among equal
// windows, a key that ends within the window is a prefix of every longer one: keys that end
// come first, shorter first; the keys that go on are ordered by a deeper window later. Equal
// keys go by line.
template <typename Keys> struct TWindowLess {
    std::uint32_t depth;
    std::uint64_t Rank(const TKeyEntry& e) const {
        return Keys::GoesOn(e, depth) ? UINT64_MAX : e.length;
    }
    bool operator()(const TKeyEntry& a, const TKeyEntry& b) const {
        if (a.window != b.window) return a.window < b.window;
        const std::uint64_t ra = Rank(a), rb = Rank(b);
        if (ra != rb) return ra < rb;
        return a.line < b.line;
    }
};

// Entries [first, last) are sorted by their windows at `depth`: sorts each run of keys that
// agree there and go on by their next windows, until every run is decided (most significant
// digits first, so a key is read only as far as it must be). A run of long equal keys goes one
// window deeper each round: a stack of runs stands in for recursion.
template <typename Keys>
void RefineRuns(Keys& keys, TKeyEntry* first, TKeyEntry* last, std::uint32_t depth) {
    struct TRun {
        TKeyEntry* first;
        TKeyEntry* last;
        std::uint32_t depth;
    };
    std::vector<TRun> pending;
    auto pushRuns = [&pending](TKeyEntry* a, TKeyEntry* z, std::uint32_t d) {
        while (a < z) {
            TKeyEntry* b = a + 1;
            if (Keys::GoesOn(*a, d))
                while (b < z && b->window == a->window && Keys::GoesOn(*b, d))
                    ++b;
            if (b - a > 1) pending.push_back({a, b, d + Keys::kWidth});
            a = b;
        }
    };
    pushRuns(first, last, depth);
    while (!pending.empty()) {
        const TRun run = pending.back();
        pending.pop_back();
        // The keys lie all over memory: ask for them a few entries ahead.
        constexpr qsizetype kAhead = 8;
        for (TKeyEntry* e = run.first; e < run.last; ++e) {
            if (run.last - e > kAhead) keys.Prefetch(e[kAhead], run.depth);
            e->window = keys.Window(*e, run.depth);
        }
        std::sort(run.first, run.last, TWindowLess<Keys>{run.depth});
        pushRuns(run.first, run.last, run.depth);
    }
}

// Where the progress of ordering stands when each of its stages is done: the keys made, sorted
// by their first bytes, sorted through.
struct TOrderStages {
    int keys;
    int sorted;
    int refined;
};

// The lines in key order: their first windows read on all threads, sorted by them on all
// threads, then each thread decides the runs of its slice. newKeys() makes the key
// reader of one thread. Cancelled: nothing.
template <typename NewKeys>
std::vector<std::uint32_t> SortByKeys(qsizetype n, int parts, const NewKeys& newKeys,
                                      TProgressMeter& meter, TOrderStages stages) {
    using Keys = decltype(newKeys());
    std::vector<TKeyEntry> entries(static_cast<size_t>(n));
    meter.Stage(n, stages.keys);
    ForSlices(n, parts, [&](int, qsizetype b, qsizetype e) {
        Keys keys = newKeys();
        const qsizetype step = PieceOf(meter, e - b, kLinesPerPiece);
        for (qsizetype piece = b; piece < e; piece += step) {
            const qsizetype end = std::min(e, piece + step);
            for (qsizetype i = piece; i < end; ++i) {
                TKeyEntry& entry = entries[size_t(i)];
                entry = keys.Start(std::uint32_t(i));
                entry.window = keys.Window(entry, 0);
            }
            if (!meter.Add(end - piece)) return;
        }
    });
    if (meter.Cancelled()) return {};
    meter.EndStage();
    ParallelSort(entries, TWindowLess<Keys>{0}, parts, meter, stages.sorted);
    if (meter.Cancelled()) return {};
    // Slices of whole runs, found before any thread changes a window.
    TKeyEntry* all = entries.data();
    auto sameRun = [all](qsizetype i) {
        return all[i].window == all[i - 1].window && Keys::GoesOn(all[i], 0) &&
               Keys::GoesOn(all[i - 1], 0);
    };
    std::vector<qsizetype> starts(static_cast<size_t>(parts) + 1, n);
    starts[0] = 0;
    for (int p = 1; p < parts; ++p) {
        qsizetype at = std::max(starts[size_t(p) - 1], n * p / parts);
        while (at > 0 && at < n && sameRun(at)) // a run that began before goes on
            ++at;
        starts[size_t(p)] = at;
    }
    meter.Stage(n, stages.refined);
    ForSlices(parts, parts, [&](int p, qsizetype, qsizetype) {
        const qsizetype b = starts[size_t(p)], e = starts[size_t(p) + 1];
        if (b >= e) return;
        Keys keys = newKeys();
        // Pieces of whole runs, found before any window of the slice changes.
        const qsizetype step = PieceOf(meter, e - b, kLinesPerPiece);
        std::vector<qsizetype> cuts{b};
        for (qsizetype at = b + step; at < e; at = cuts.back() + step) {
            while (at < e && sameRun(at))
                ++at;
            if (at >= e) break;
            cuts.push_back(at);
        }
        cuts.push_back(e);
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            RefineRuns(keys, all + cuts[k], all + cuts[k + 1], 0);
            if (!meter.Add(cuts[k + 1] - cuts[k])) return;
        }
    });
    if (meter.Cancelled()) return {};
    meter.EndStage();
    std::vector<std::uint32_t> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = entries[size_t(i)].line;
    return order;
}

#if defined(QUILLORY_HAVE_ICU)
// An ICU collator set up as QCollator sets up its own for Qt::CaseInsensitive: the locale's
// BCP 47 name, normalisation on, secondary strength (case ignored, accents not), numbers as
// digits, punctuation not ignored.
class TIcuCollator {
public:
    explicit TIcuCollator(const QLocale& locale) {
        const QByteArray name = locale.bcp47Name().replace(u'-', u'_').toLatin1();
        UErrorCode status = U_ZERO_ERROR;
        collator_ = ucol_open(name.constData(), &status);
        if (U_FAILURE(status)) {
            if (collator_) ucol_close(collator_);
            collator_ = nullptr;
            return;
        }
        const std::pair<UColAttribute, UColAttributeValue> settings[] = {
            {UCOL_NORMALIZATION_MODE, UCOL_ON},
            {UCOL_STRENGTH, UCOL_SECONDARY},
            {UCOL_NUMERIC_COLLATION, UCOL_OFF},
            {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE},
        };
        for (const auto& [attribute, value] : settings) {
            status = U_ZERO_ERROR;
            ucol_setAttribute(collator_, attribute, value, &status);
        }
    }
    ~TIcuCollator() {
        if (collator_) ucol_close(collator_);
    }
    TIcuCollator(const TIcuCollator&) = delete;
    TIcuCollator& operator=(const TIcuCollator&) = delete;

    const UCollator* Get() const { return collator_; }

private:
    UCollator* collator_ = nullptr;
};

// ICU's keys, as much of each as the sort needs (ICU's partial sort keys, whose byte order is the
// collator's order). The first 32 bytes of every key are made at once, which tells almost all
// lines apart; ICU makes more, sixteen bytes at a time, only for keys that agree so far (it
// finds its place again by going over the line from the start, which costs more than the first
// bytes did). `place` is the line's slot in the shared store of first bytes and ICU states;
// `length` is 0 for an empty line, else one more than the bytes made, with kMore while ICU may
// have more, so an empty line comes before one of characters ICU ignores, as in QCollator.
class TIcuKeys {
public:
    static constexpr std::uint32_t kWidth = 16;
    static constexpr std::uint32_t kFirst = 32;

    // Where the first bytes and ICU's states of all lines are kept; each thread writes the
    // slots of its own lines only.
    struct TStore {
        explicit TStore(qsizetype lines)
            : first(static_cast<size_t>(lines) * kFirst), states(static_cast<size_t>(lines)) {}
        std::vector<std::uint8_t> first;
        std::vector<std::uint64_t> states;
    };

    TIcuKeys(const QLocale& locale, const char16_t* text, std::span<const TLineSpan> lines,
             TStore& store)
        : collator_(std::make_unique<TIcuCollator>(locale)), text_(text), lines_(lines),
          store_(store) {}

    TKeyEntry Start(std::uint32_t line) const {
        TKeyEntry e{0, line, 0, line};
        if (lines_[line].length == 0) return e;
        std::uint64_t& state = store_.states[line];
        state = 0;
        const std::uint32_t made = Make(line, state, &store_.first[size_t(line) * kFirst], kFirst);
        e.length = (made + 1) | (made == kFirst ? kMore : 0);
        return e;
    }
    TWindow Window(TKeyEntry& e, std::uint32_t depth) const {
        const std::uint32_t made = Made(e);
        std::uint8_t bytes[kWidth] = {};
        if (depth + kWidth <= kFirst) {
            const std::uint8_t* first = &store_.first[size_t(e.place) * kFirst];
            for (std::uint32_t k = depth; k < std::min(made, depth + kWidth); ++k)
                bytes[k - depth] = first[k];
        } else if (e.length & kMore) {
            const std::uint32_t more = Make(e.line, store_.states[e.line], bytes, kWidth);
            e.length = (made + more + 1) | (more == kWidth ? kMore : 0);
        }
        TWindow w = 0;
        for (std::uint8_t b : bytes)
            w = (w << 8) | b;
        return w;
    }
    static bool GoesOn(const TKeyEntry& e, std::uint32_t depth) {
        return (e.length & kMore) || Made(e) > depth + kWidth;
    }
    void Prefetch(const TKeyEntry& e, std::uint32_t depth) const {
        if (depth + kWidth <= kFirst) __builtin_prefetch(&store_.first[size_t(e.place) * kFirst]);
    }

private:
    static constexpr std::uint32_t kMore = 0x80000000u;

    static std::uint32_t Made(const TKeyEntry& e) {
        const std::uint32_t n = e.length & ~kMore;
        return n == 0 ? 0 : n - 1;
    }
    // The next `count` bytes of the line's key, from ICU's state; how many there were.
    std::uint32_t Make(std::uint32_t line, std::uint64_t& place, std::uint8_t* out,
                       std::uint32_t count) const {
        const TLineSpan& l = lines_[line];
        UCharIterator it;
        uiter_setString(&it, reinterpret_cast<const UChar*>(text_ + l.start),
                        std::int32_t(l.length));
        std::uint32_t state[2];
        std::memcpy(state, &place, sizeof state);
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t made =
            ucol_nextSortKeyPart(collator_->Get(), &it, state, out, std::int32_t(count), &status);
        if (U_FAILURE(status)) throw std::runtime_error("The lines could not be collated.");
        std::memcpy(&place, state, sizeof state);
        return std::uint32_t(made);
    }

    std::unique_ptr<TIcuCollator> collator_;
    const char16_t* text_;
    std::span<const TLineSpan> lines_;
    TStore& store_;
};
#endif

// --- QCollator keys --------------------------------------------------------------------------

std::vector<std::uint32_t> SortByQtKeys(QStringView text, std::span<const TLineSpan> lines,
                                        const QLocale& locale, int parts, TProgressMeter& meter,
                                        TOrderStages stages) {
    const qsizetype n = qsizetype(lines.size());
    std::vector<std::vector<QCollatorSortKey>> slices(static_cast<size_t>(parts));
    meter.Stage(n, stages.keys);
    ForSlices(n, parts, [&](int p, qsizetype b, qsizetype e) {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey>& keys = slices[size_t(p)];
        keys.reserve(size_t(e - b));
        const qsizetype step = PieceOf(meter, e - b, kLinesPerPiece);
        for (qsizetype piece = b; piece < e; piece += step) {
            const qsizetype end = std::min(e, piece + step);
            for (qsizetype i = piece; i < end; ++i) {
                const TLineSpan& l = lines[size_t(i)];
                keys.push_back(
                    collator.sortKey(QString::fromRawData(text.data() + l.start, l.length)));
            }
            if (!meter.Add(end - piece)) return;
        }
    });
    if (meter.Cancelled()) return {};
    meter.EndStage();
    std::vector<const QCollatorSortKey*> keyOf(static_cast<size_t>(n));
    for (int p = 0; p < parts; ++p) {
        const qsizetype b = n * p / parts;
        for (size_t k = 0; k < slices[size_t(p)].size(); ++k)
            keyOf[size_t(b) + k] = &slices[size_t(p)][k];
    }
    std::vector<std::uint32_t> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = std::uint32_t(i);
    ParallelSort(
        order,
        [&keyOf, lines](std::uint32_t a, std::uint32_t b) {
            // An empty line comes before every other, as QCollator::compare has it.
            const bool emptyA = lines[a].length == 0;
            const bool emptyB = lines[b].length == 0;
            if (emptyA != emptyB) return emptyA;
            const int c = keyOf[a]->compare(*keyOf[b]);
            return c < 0 || (c == 0 && a < b);
        },
        parts, meter, stages.sorted);
    if (meter.Cancelled()) return {};
    meter.Stage(0, stages.refined); // the keys leave nothing to refine
    meter.EndStage();
    return order;
}

} // namespace

namespace {

// The first position from `from` on where a line starts (n when none does).
qsizetype LineStartFrom(const char16_t* p, qsizetype n, qsizetype from) {
    if (from <= 0) return 0;
    for (qsizetype i = FindControl(p, from - 1, n); i < n; i = FindControl(p, i + 1, n)) {
        if (p[i] == u'\n') return i + 1;
        if (p[i] == u'\r') return i + 1 < n && p[i + 1] == u'\n' ? i + 2 : i + 1;
    }
    return n;
}

// LineSpans, the meter's stage (characters) ending at `until`. Cancelled: no lines.
std::vector<TLineSpan> SplitLines(QStringView text, bool* endsWithBreak, int threads,
                                  TProgressMeter& meter, int until) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    meter.Stage(n, until);
    // Slices of whole lines: each after a line break (never between CR and LF), about as many
    // lines as CollationOrder gives a thread.
    const int parts = threads > 0
                          ? int(std::clamp<qsizetype>(threads, 1, std::max<qsizetype>(1, n)))
                          : ThreadCount(n / 50, 0);
    std::vector<qsizetype> starts(static_cast<size_t>(parts) + 1, n);
    starts[0] = 0;
    for (int k = 1; k < parts; ++k)
        starts[size_t(k)] = LineStartFrom(p, n, std::max(starts[size_t(k) - 1], n * k / parts));
    std::vector<std::vector<TLineSpan>> pieces(static_cast<size_t>(parts));
    ForSlices(parts, parts, [&](int k, qsizetype, qsizetype) {
        std::vector<TLineSpan>& lines = pieces[size_t(k)];
        const qsizetype end = starts[size_t(k) + 1];
        lines.reserve(size_t((end - starts[size_t(k)]) / 32 + 1));
        qsizetype start = starts[size_t(k)];
        const qsizetype step = PieceOf(meter, end - start, kCharsPerPiece);
        // A piece ends anywhere: the line it cuts goes on in the next one, and a CR LF it cuts
        // is taken whole by the piece that has the CR.
        for (qsizetype i = start; i < end;) {
            const qsizetype from = i;
            const qsizetype stop = std::min(end, i + step);
            while (i < stop) {
                i = FindControl(p, i, stop);
                if (i >= stop) break;
                const qsizetype b = BreakLengthAt(p, n, i);
                if (b == 0) {
                    ++i;
                    continue;
                }
                lines.push_back({start, i - start});
                i += b;
                start = i;
            }
            if (!meter.Add(i - from)) return;
        }
        if (start < end) lines.push_back({start, end - start}); // the text's last line
    });
    if (meter.Cancelled()) return {};
    std::vector<TLineSpan> lines;
    size_t total = 0;
    for (const auto& piece : pieces)
        total += piece.size();
    lines.reserve(total + 1);
    for (const auto& piece : pieces)
        lines.insert(lines.end(), piece.begin(), piece.end());
    *endsWithBreak = n > 0 && IsBreakChar(p[n - 1]);
    if (n == 0) lines.push_back({0, 0});
    meter.EndStage();
    return lines;
}

// JoinInOrder, the meter's stage (lines) ending at `until`. Cancelled: an unfinished text.
QString JoinLinesInOrder(QStringView text, std::span<const TLineSpan> lines,
                         std::span<const std::uint32_t> order, bool endWithBreak, int threads,
                         TProgressMeter& meter, int until) {
    const qsizetype n = qsizetype(order.size());
    meter.Stage(n, until);
    std::vector<qsizetype> at(static_cast<size_t>(n) + 1);
    at[0] = 0;
    for (qsizetype k = 0; k < n; ++k)
        at[size_t(k) + 1] = at[size_t(k)] + lines[order[size_t(k)]].length + 2;
    const qsizetype total = n == 0 ? 0 : at[size_t(n)] - (endWithBreak ? 0 : 2);
    QString result(total, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const char16_t* p = text.utf16();
    ForSlices(n, ThreadCount(n, threads), [&](int, qsizetype b, qsizetype e) {
        const qsizetype step = PieceOf(meter, e - b, kLinesPerPiece);
        for (qsizetype piece = b; piece < e; piece += step) {
            const qsizetype end = std::min(e, piece + step);
            for (qsizetype k = piece; k < end; ++k) {
                const TLineSpan& l = lines[order[size_t(k)]];
                char16_t* to = out + at[size_t(k)];
                if (l.length > 0) std::memcpy(to, p + l.start, size_t(l.length) * sizeof(char16_t));
                if (k + 1 < n || endWithBreak) {
                    to[l.length] = u'\r';
                    to[l.length + 1] = u'\n';
                }
            }
            if (!meter.Add(end - piece)) return;
        }
    });
    if (!meter.Cancelled()) meter.EndStage();
    return result;
}

// CollationOrder through the meter's stages. Cancelled: no order.
std::vector<std::uint32_t> OrderLines(QStringView text, std::span<const TLineSpan> lines,
                                      const QLocale& locale, int threads, TCollationEngine engine,
                                      TProgressMeter& meter, TOrderStages stages) {
    const int parts = ThreadCount(qsizetype(lines.size()), threads);
    const qsizetype n = qsizetype(lines.size());
    const char16_t* chars = text.utf16();
    // QCollator compares case-insensitively in the C locale but makes case-sensitive keys there.
    if (locale.language() == QLocale::C)
        return SortByKeys(
            n, parts, [chars, lines] { return TFoldedText(chars, lines); }, meter, stages);
#if defined(QUILLORY_HAVE_ICU)
    if (engine == TCollationEngine::Best && TIcuCollator(locale).Get()) {
        TIcuKeys::TStore store(n);
        return SortByKeys(
            n, parts,
            [&locale, chars, lines, &store] { return TIcuKeys(locale, chars, lines, store); },
            meter, stages);
    }
#else
    (void)engine;
#endif
    return SortByQtKeys(text, lines, locale, parts, meter, stages);
}

// SortLines, reporting to the meter; cancelled: nothing.
std::optional<QString> SortLinesMetered(QStringView text, const QLocale& locale,
                                        TProgressMeter& meter) {
    bool endsWithBreak = false;
    const std::vector<TLineSpan> lines =
        SplitLines(text, &endsWithBreak, 0, meter, SortProgressSteps[0]);
    if (meter.Cancelled()) return std::nullopt;
    if (lines.size() < 2) {
        meter.Stage(0, SortProgressSteps.back());
        meter.EndStage();
        return text.toString();
    }
    // Lines that collate equal keep their order.
    const std::vector<std::uint32_t> order =
        OrderLines(text, lines, locale, 0, TCollationEngine::Best, meter,
                   {SortProgressSteps[1], SortProgressSteps[2], SortProgressSteps[3]});
    if (meter.Cancelled()) return std::nullopt;
    QString sorted =
        JoinLinesInOrder(text, lines, order, endsWithBreak, 0, meter, SortProgressSteps[4]);
    if (meter.Cancelled()) return std::nullopt;
    return sorted;
}

} // namespace

std::vector<TLineSpan> LineSpans(QStringView text, bool* endsWithBreak, int threads) {
    TProgressMeter none;
    return SplitLines(text, endsWithBreak, threads, none, 1000);
}

QString JoinInOrder(QStringView text, std::span<const TLineSpan> lines,
                    std::span<const std::uint32_t> order, bool endWithBreak, int threads) {
    TProgressMeter none;
    return JoinLinesInOrder(text, lines, order, endWithBreak, threads, none, 1000);
}

bool CollationUsesIcu() noexcept {
#if defined(QUILLORY_HAVE_ICU)
    return true;
#else
    return false;
#endif
}

std::vector<std::uint32_t> CollationOrder(QStringView text, std::span<const TLineSpan> lines,
                                          const QLocale& locale, int threads,
                                          TCollationEngine engine) {
    TProgressMeter none;
    return OrderLines(text, lines, locale, threads, engine, none, {1000, 1000, 1000});
}

QString SortLines(QStringView text, const QLocale& locale) {
    TProgressMeter none;
    return std::move(*SortLinesMetered(text, locale, none));
}

std::optional<QString> SortLines(QStringView text, const QLocale& locale, TWorkProgress& progress) {
    TProgressMeter meter(&progress);
    return SortLinesMetered(text, locale, meter);
}
