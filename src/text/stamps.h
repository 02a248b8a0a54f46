// The date/time stamp and the stamp a ".LOG" document gets each time it is loaded.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

// Only this many characters of a date filter are used.
inline constexpr qsizetype DateFilterMaxLength = 80;

// The stamp for a moment. With a date filter, the moment formatted by it as a Qt date/time
// format (QLocale::toString); without one, ">> " + the locale's short date + " " + the 24-hour
// time "HH:mm".
//
// A date filter is written in Qt's date/time format language. The notation of the classic
// Windows run-time library maps to it like this:
//
//   run-time library          Qt                      meaning
//   d dd ddd dddd             d dd ddd dddd           day: number, two digits, short, long name
//   m mm mmm mmmm             M MM MMM MMMM           month likewise
//   yy yyyy                   yy yyyy                 year
//   h hh                      H HH (h hh with AP)     hour, 24-hour unless AM/PM is shown
//   n nn                      m mm                    minutes
//   s ss                      s ss                    seconds
//   z zzz                     z zzz                   milliseconds
//   am/pm a/p                 AP ap (A a)             12-hour clock marker
//   c                         (none) use the locale's format, e.g. an empty filter
//   / :                       the separator itself    (Qt writes them literally)
//   "text" 'text'             'text'                  literal text; '' is one quote
//   t tt                      (none)                  Qt's t is the time zone
//
// Letters that are no format code are copied as they are, as in both languages.
QString BuildStamp(const QDateTime& when, QStringView dateFilter,
                   const QLocale& locale = QLocale());

// True when the text's first line, in upper case, is ".LOG".
bool IsLogDocument(QStringView text);

// What a ".LOG" document gets at its end: a line break when its last line has none, an empty
// line, and the stamp on a line of its own, so the caret at the end of the text waits on the
// line after the stamp.
QString LogStampAppendix(QStringView text, QStringView stamp);
