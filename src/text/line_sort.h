// Ordering many lines by the locale's collation with letter case ignored, fast: one sort key per
// line built on several threads, then a parallel merge sort over the keys.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class TWorkProgress;

// One line of a text: its start and length, without the line break.
struct TLineSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

// How the keys are made. Best uses the ICU collator directly where the build has it (the same
// collator, locale and settings QCollator uses, so the order is QCollator's), else QtCollator.
// QtCollator always goes through QCollator (slower: its keys cannot be compared in place).
enum class TCollationEngine { Best, QtCollator };

// The lines' indices in ascending order of QCollator::compare with Qt::CaseInsensitive for the
// locale; lines that compare equal keep their order. The C locale compares the lines' UTF-16
// code units with their letters case-folded, as QString::compare with Qt::CaseInsensitive does.
// threads 0 chooses by the machine and the number of lines.
std::vector<std::uint32_t> CollationOrder(QStringView text, std::span<const TLineSpan> lines,
                                          const QLocale& locale, int threads = 0,
                                          TCollationEngine engine = TCollationEngine::Best);

// The lines of a text, split at CR LF, lone CR and lone LF; a break at the very end ends the
// last line instead of opening a new one (endsWithBreak tells). An empty text is one empty line.
// Long texts are split on several threads (threads 0: as CollationOrder chooses).
std::vector<TLineSpan> LineSpans(QStringView text, bool* endsWithBreak, int threads = 0);

// The lines in the given order, joined by CR LF, with one more CR LF at the end when
// endWithBreak; long texts are copied on several threads.
QString JoinInOrder(QStringView text, std::span<const TLineSpan> lines,
                    std::span<const std::uint32_t> order, bool endWithBreak, int threads = 0);

// Where the progress of SortLines stands, per mille, when each of its steps is done, in order:
// the lines found, their sort keys made, the lines sorted by the keys' first bytes, sorted
// through, joined in the new order. Each step moves the progress on as its threads finish
// pieces of it.
inline constexpr std::array<int, 5> SortProgressSteps = {40, 580, 750, 840, 1000};

// SortLines (see line_operations.h) reporting its progress; when the progress tells it to stop
// it does so between pieces of the step it is in, and returns nothing.
std::optional<QString> SortLines(QStringView text, const QLocale& locale, TWorkProgress& progress);

// True when CollationOrder's Best engine calls ICU directly in this build.
bool CollationUsesIcu() noexcept;
