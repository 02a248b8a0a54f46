// The date/time stamp and the stamp a ".LOG" document gets each time it is loaded.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

// Only this many characters of a date filter are used.
inline constexpr qsizetype DateFilterMaxLength = 80;

// The stamp for a moment. With a date filter, the moment formatted by it in the run-time
// library's date/time notation (FormatDateTime, date_format.h); without one, ">> " + the
// locale's short date + " " + the 24-hour time with minutes ("hh:nn").
QString BuildStamp(const QDateTime& when, QStringView dateFilter,
                   const QLocale& locale = QLocale());

// True when the text's first line, in upper case, is ".LOG".
bool IsLogDocument(QStringView text);

// What a ".LOG" document gets at its end: a line break when its last line has none, an empty
// line, and the stamp on a line of its own, so the caret at the end of the text waits on the
// line after the stamp.
QString LogStampAppendix(QStringView text, QStringView stamp);
