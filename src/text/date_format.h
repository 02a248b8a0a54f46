// Formats a moment in the date/time notation of the classic Windows run-time library, which
// Clipbook items ("^[" … "^]") and the stamp's date filter are written in.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

// The notation (codes in any letter case):
//
//   d dd ddd dddd     day: number, two digits, short name, long name
//   ddddd dddddd      the locale's short date, long date
//   m mm mmm mmmm     month likewise; right after an hour code (separators and text between
//                     are allowed) m and mm are the minutes
//   yy yyyy           year, two or four digits (y and yyy count as yy and yyyy)
//   h hh              hour; 12-hour clock when the format holds am/pm, a/p or ampm
//   n nn              minutes
//   s ss              seconds
//   z zzz             milliseconds
//   t tt              the locale's short time, long time
//   am/pm a/p         12-hour marker, written in the letter case of the code ("Am/Pm" gives
//                     "Am" or "Pm"); ampm gives the locale's AM or PM text
//   c                 the locale's short date and, unless the moment is midnight exactly, a blank
//                     and its long time
//   / :               the locale's date and time separators
//   "text" 'text'     copied unchanged (an unclosed quote runs to the end)
//
// Every other character is copied as it is.
QString FormatDateTime(const QDateTime& when, QStringView format,
                       const QLocale& locale = QLocale());

// The locale's date and time separators, as "/" and ":" stand for them.
QChar LocaleDateSeparator(const QLocale& locale);
QChar LocaleTimeSeparator(const QLocale& locale);
