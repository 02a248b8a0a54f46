// Ordering lines by collation: sort keys built on several threads, a parallel sort by them.
//
// A line's sort key is a string whose plain byte order is the collation order, so the sort never
// calls the collator: it sorts by sixteen bytes of the keys at a time, held in the entries, and
// reads further only where keys agree so far. ICU (the collator behind QCollator) writes such
// keys; QCollator's own keys can only be compared through QCollatorSortKey::compare, so without
// ICU the sort compares those. The C locale needs no collator: a line's key is the line itself,
// case-folded as it is read.
#include "text/line_sort.h"

#include <QChar>
#include <QCollator>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

#if defined(QUILLORY_HAVE_ICU)
#include <unicode/ucol.h>
#endif

namespace {

// Fewer lines than this per thread are not worth starting one.
constexpr qsizetype kLinesPerThread = 16384;
constexpr int kMaxThreads = 32;

int ThreadCount(qsizetype lines, int wanted) {
    if (wanted <= 0) {
        const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
        wanted = int(std::min<qsizetype>(std::min<unsigned>(machine, kMaxThreads),
                                         std::max<qsizetype>(1, lines / kLinesPerThread)));
    }
    return int(std::clamp<qsizetype>(wanted, 1, std::max<qsizetype>(1, lines)));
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

// Sorts v by less (a strict total order) on `parts` threads: each sorts a slice, then pairs of
// sorted runs are merged, the pairs of one round in parallel.
template <typename T, typename Less>
void ParallelSort(std::vector<T>& v, const Less& less, int parts) {
    const qsizetype n = qsizetype(v.size());
    if (parts <= 1 || n < 4 * qsizetype(parts)) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    std::vector<qsizetype> runs(size_t(parts) + 1);
    for (int p = 0; p <= parts; ++p)
        runs[size_t(p)] = n * p / parts;
    ForSlices(n, parts, [&](int, qsizetype b, qsizetype e) {
        std::sort(v.begin() + b, v.begin() + e, less);
    });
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
        });
        std::vector<qsizetype> next;
        next.reserve(size_t(tasks) + 1);
        for (int k = 0; k <= count; k += 2)
            next.push_back(runs[size_t(k)]);
        if (next.back() != n) next.push_back(n);
        runs.swap(next);
        std::swap(from, to);
    }
    if (from != v.data()) v.swap(other);
}

// --- Sorting by keys ---------------------------------------------------------------------------

// Sixteen bytes of a key as one number.
using TWindow = unsigned __int128;

// A line and its key. Keys are strings of digits (bytes, or UTF-16 units in the C locale) whose
// order is the collation order; `window` holds the few digits the sort looks at now, as many as
// one read of the key's memory brings.
struct TKeyEntry {
    TWindow window;
    const void* key;
    std::uint32_t length; // in digits
    std::uint32_t line;
};

// Byte keys (ICU's): sixteen bytes a window.
struct TByteKeys {
    static constexpr std::uint32_t kWidth = 16;
    static TWindow Window(const TKeyEntry& e, std::uint32_t depth) {
        const auto* key = static_cast<const std::uint8_t*>(e.key);
        TWindow w = 0;
        for (std::uint32_t k = depth; k < depth + kWidth; ++k)
            w = (w << 8) | (k < e.length ? key[k] : 0);
        return w;
    }
    static void Prefetch(const TKeyEntry& e, std::uint32_t depth) {
        __builtin_prefetch(static_cast<const std::uint8_t*>(e.key) + depth);
    }
};

// The C locale's keys are the lines themselves, each UTF-16 unit case-folded when it is read, as
// QString::compare with Qt::CaseInsensitive folds them (a low surrogate becomes the low
// surrogate of its folded pair): eight units a window.
struct TFoldedText {
    static constexpr std::uint32_t kWidth = 8;
    static char16_t Fold(const char16_t* p, std::uint32_t k) {
        const char16_t c = p[k];
        if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        if (QChar::isLowSurrogate(c) && k > 0 && QChar::isHighSurrogate(p[k - 1]))
            return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(p[k - 1], c)));
        return char16_t(QChar::toCaseFolded(char32_t(c)));
    }
    static TWindow Window(const TKeyEntry& e, std::uint32_t depth) {
        const auto* text = static_cast<const char16_t*>(e.key);
        TWindow w = 0;
        for (std::uint32_t k = depth; k < depth + kWidth; ++k)
            w = (w << 16) | (k < e.length ? Fold(text, k) : 0);
        return w;
    }
    static void Prefetch(const TKeyEntry& e, std::uint32_t depth) {
        __builtin_prefetch(static_cast<const char16_t*>(e.key) + depth);
    }
};

// The order of keys that agree before `depth`, decided by their windows at `depth`. Among equal
// windows, a key that ends within the window is a prefix of every longer one: keys that end
// come first, shorter first; the keys that go on are ordered by a deeper window later. Equal
// keys go by line.
template <typename Keys> struct TWindowLess {
    std::uint32_t depth;
    bool GoesOn(const TKeyEntry& e) const { return e.length > depth + Keys::kWidth; }
    bool operator()(const TKeyEntry& a, const TKeyEntry& b) const {
        if (a.window != b.window) return a.window < b.window;
        const std::uint32_t ra = GoesOn(a) ? UINT32_MAX : a.length;
        const std::uint32_t rb = GoesOn(b) ? UINT32_MAX : b.length;
        if (ra != rb) return ra < rb;
        return a.line < b.line;
    }
};

// Entries [first, last) are sorted by their windows at `depth`: sorts each run of keys that
// agree there and go on by their next windows, until every run is decided (most significant
// digits first, so each key is read only as far as it must be). A run of long equal keys goes
// one window deeper each round: a stack of runs stands in for recursion.
template <typename Keys> void RefineRuns(TKeyEntry* first, TKeyEntry* last, std::uint32_t depth) {
    struct TRun {
        TKeyEntry* first;
        TKeyEntry* last;
        std::uint32_t depth;
    };
    std::vector<TRun> pending;
    auto pushRuns = [&pending](TKeyEntry* a, TKeyEntry* z, std::uint32_t d) {
        const TWindowLess<Keys> less{d};
        while (a < z) {
            TKeyEntry* b = a + 1;
            if (less.GoesOn(*a))
                while (b < z && b->window == a->window && less.GoesOn(*b))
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
            if (run.last - e > kAhead) Keys::Prefetch(e[kAhead], run.depth);
            e->window = Keys::Window(*e, run.depth);
        }
        std::sort(run.first, run.last, TWindowLess<Keys>{run.depth});
        pushRuns(run.first, run.last, run.depth);
    }
}

// Sorts the entries (their windows at depth 0 filled in) and returns their lines in order: by
// the first window on all threads, then each thread decides the runs that start in its slice.
template <typename Keys>
std::vector<std::uint32_t> SortEntries(std::vector<TKeyEntry>& entries, int parts) {
    const qsizetype n = qsizetype(entries.size());
    ParallelSort(entries, TWindowLess<Keys>{0}, parts);
    ForSlices(n, parts, [&](int, qsizetype b, qsizetype e) {
        TKeyEntry* all = entries.data();
        const TWindowLess<Keys> less{0};
        auto sameRun = [&](qsizetype i) {
            return all[i].window == all[i - 1].window && less.GoesOn(all[i]) &&
                   less.GoesOn(all[i - 1]);
        };
        while (b > 0 && b < e && sameRun(b)) // the run at the slice's start began before it
            ++b;
        qsizetype end = e;
        while (end > b && end < n && sameRun(end)) // the last run goes on past the slice
            ++end;
        if (b < end) RefineRuns<Keys>(all + b, all + end, 0);
    });
    std::vector<std::uint32_t> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = entries[size_t(i)].line;
    return order;
}

// The C locale: the lines are their own keys.
std::vector<std::uint32_t> SortByFoldedText(QStringView text, std::span<const TLineSpan> lines,
                                            int parts) {
    const qsizetype n = qsizetype(lines.size());
    std::vector<TKeyEntry> entries(static_cast<size_t>(n));
    ForSlices(n, parts, [&](int, qsizetype b, qsizetype e) {
        for (qsizetype i = b; i < e; ++i) {
            const TLineSpan& l = lines[size_t(i)];
            TKeyEntry& entry = entries[size_t(i)];
            entry = {0, text.utf16() + l.start, std::uint32_t(l.length), std::uint32_t(i)};
            entry.window = TFoldedText::Window(entry, 0);
        }
    });
    return SortEntries<TFoldedText>(entries, parts);
}

// The keys of one slice of lines, written one after the other into one buffer.
struct TKeySlice {
    std::vector<std::uint8_t> bytes;
    qsizetype used = 0;
    std::vector<std::uint32_t> offsets; // where each line's key starts; one more at the end

    std::uint8_t* Room(qsizetype n) {
        if (qsizetype(bytes.size()) - used < n)
            bytes.resize(size_t(std::max<qsizetype>(used + n, qsizetype(bytes.size()) * 2)));
        return bytes.data() + used;
    }
};

// Sorts by byte keys that makeKey(slice, line) appends to the slice, one maker per thread
// (newMaker() gives each thread its own).
template <typename NewMaker>
std::vector<std::uint32_t> SortByByteKeys(std::span<const TLineSpan> lines, int parts,
                                          const NewMaker& newMaker) {
    const qsizetype n = qsizetype(lines.size());
    std::vector<TKeySlice> slices(static_cast<size_t>(parts));
    ForSlices(n, parts, [&](int p, qsizetype b, qsizetype e) {
        auto makeKey = newMaker();
        TKeySlice& slice = slices[size_t(p)];
        qsizetype chars = 0;
        for (qsizetype i = b; i < e; ++i)
            chars += lines[size_t(i)].length;
        slice.bytes.resize(size_t(chars + chars / 2 + (e - b) * 8 + 64));
        slice.offsets.reserve(size_t(e - b) + 1);
        for (qsizetype i = b; i < e; ++i) {
            slice.offsets.push_back(std::uint32_t(slice.used));
            makeKey(slice, lines[size_t(i)]);
        }
        slice.offsets.push_back(std::uint32_t(slice.used));
    });
    std::vector<TKeyEntry> entries(static_cast<size_t>(n));
    ForSlices(n, parts, [&](int p, qsizetype b, qsizetype e) {
        const TKeySlice& slice = slices[size_t(p)];
        for (qsizetype i = b; i < e; ++i) {
            const std::uint32_t from = slice.offsets[size_t(i - b)];
            TKeyEntry& entry = entries[size_t(i)];
            entry = {0, slice.bytes.data() + from, slice.offsets[size_t(i - b) + 1] - from,
                     std::uint32_t(i)};
            entry.window = TByteKeys::Window(entry, 0);
        }
    });
    return SortEntries<TByteKeys>(entries, parts);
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

    bool Valid() const { return collator_ != nullptr; }

    void AppendKey(TKeySlice& slice, const char16_t* s, qsizetype n) const {
        // QCollator::compare puts an empty text before every other, also before one of
        // characters the collator ignores (whose key is the empty text's): a first byte says
        // which.
        *slice.Room(1) = n == 0 ? 0 : 1;
        ++slice.used;
        if (n == 0) return;
        const auto* u = reinterpret_cast<const UChar*>(s);
        qsizetype room = std::max<qsizetype>(64, n * 3 + 16);
        for (;;) {
            std::uint8_t* out = slice.Room(room);
            const qsizetype written =
                ucol_getSortKey(collator_, u, std::int32_t(n), out, std::int32_t(room));
            if (written <= room) {
                slice.used += written;
                return;
            }
            room = written; // the key did not fit: ICU said how long it is
        }
    }

private:
    UCollator* collator_ = nullptr;
};
#endif

// --- QCollator keys --------------------------------------------------------------------------

std::vector<std::uint32_t> SortByQtKeys(QStringView text, std::span<const TLineSpan> lines,
                                        const QLocale& locale, int parts) {
    const qsizetype n = qsizetype(lines.size());
    std::vector<std::vector<QCollatorSortKey>> slices(static_cast<size_t>(parts));
    ForSlices(n, parts, [&](int p, qsizetype b, qsizetype e) {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey>& keys = slices[size_t(p)];
        keys.reserve(size_t(e - b));
        for (qsizetype i = b; i < e; ++i) {
            const TLineSpan& l = lines[size_t(i)];
            keys.push_back(collator.sortKey(QString::fromRawData(text.data() + l.start, l.length)));
        }
    });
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
        parts);
    return order;
}

} // namespace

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
    const int parts = ThreadCount(qsizetype(lines.size()), threads);
    // QCollator compares case-insensitively in the C locale but makes case-sensitive keys there.
    if (locale.language() == QLocale::C) return SortByFoldedText(text, lines, parts);
#if defined(QUILLORY_HAVE_ICU)
    if (engine == TCollationEngine::Best && TIcuCollator(locale).Valid()) {
        const char16_t* chars = text.utf16();
        return SortByByteKeys(lines, parts, [&locale, chars] {
            return [collator = std::make_shared<TIcuCollator>(locale),
                    chars](TKeySlice& slice, const TLineSpan& line) {
                collator->AppendKey(slice, chars + line.start, line.length);
            };
        });
    }
#else
    (void)engine;
#endif
    return SortByQtKeys(text, lines, locale, parts);
}
