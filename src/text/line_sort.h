// Ordering many lines by the locale's collation with letter case ignored, fast: one sort key per
// line built on several threads, then a parallel merge sort over the keys.
#pragma once

#include <QLocale>
#include <QStringView>

#include <cstdint>
#include <span>
#include <vector>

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

// True when CollationOrder's Best engine calls ICU directly in this build.
bool CollationUsesIcu() noexcept;
