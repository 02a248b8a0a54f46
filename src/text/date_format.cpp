// The run-time library's date/time notation, formatted with the locale's names and separators.
#include "text/date_format.h"

namespace {

// The first character of a locale format that is neither a letter nor a quote.
QChar firstSeparator(const QString& localeFormat, QChar fallback) {
    // Spaces are passed over as well, so a format like "d. M. yyyy" gives the dot and "h:mm AP"
    // the colon.
    for (QChar c : localeFormat)
        if (!c.isLetter() && c != u'\'' && c != u' ') return c;
    return fallback;
}

// Pads with zeros but never cuts: 5 with two digits gives "05", while 12 with one digit stays
// "12".
QString number(int value, int digits) {
    return QString::number(value).rightJustified(digits, u'0');
}

// The length is compared first, since slicing past the end of the text is not allowed.
bool startsWithNoCase(QStringView text, qsizetype at, QStringView word) {
    return text.size() - at >= word.size() &&
           text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Length of the 12-hour marker at the position (0 when there is none).
qsizetype markerLength(QStringView format, qsizetype at) {
    // The three lengths differ, so FormatDateTime also tells from the length which marker it has
    // met.
    if (startsWithNoCase(format, at, u"am/pm")) return 5;
    if (startsWithNoCase(format, at, u"a/p")) return 3;
    if (startsWithNoCase(format, at, u"ampm")) return 4;
    return 0;
}

bool hasTwelveHourMarker(QStringView format) {
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            // Letters inside quotes are plain text. An unclosed quote takes in the rest of the
            // format, so no marker can follow it.
            const qsizetype close = format.indexOf(c, i + 1);
            if (close < 0) return false;
            i = close;
        } else if (markerLength(format, i) > 0) {
            return true;
        }
    }
    return false;
}

// Length of the run of the same letter (any case) at the position, at most max.
qsizetype runLength(QStringView format, qsizetype at, qsizetype max) {
    // A longer run is split by the caller: with a maximum of 6, seven d's are read as six and then
    // one.
    const QChar letter = format[at].toLower();
    qsizetype n = 1;
    while (at + n < format.size() && n < max && format[at + n].toLower() == letter)
        ++n;
    return n;
}

// The locale's long time without the time zone (Qt's long form names the zone; the run-time
// library's long time does not).
QString longTime(const QTime& time, const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        // Only a t outside quotes is the zone; quoted text and the quotes themselves stay, so the
        // locale still reads the remaining format correctly. Trimming then removes the blank left
        // behind: "h:mm:ss AP t" becomes "h:mm:ss AP".
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u't') kept += c;
    }
    return locale.toString(time, kept.trimmed());
}

} // namespace

QChar LocaleDateSeparator(const QLocale& locale) {
    return firstSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
}

QChar LocaleTimeSeparator(const QLocale& locale) {
    return firstSeparator(locale.timeFormat(QLocale::ShortFormat), u':');
}

QString FormatDateTime(const QDateTime& when, QStringView format, const QLocale& locale) {
    const QDate date = when.date();
    const QTime time = when.time();
    // Looked up before the loop, because the marker usually comes after the hour it affects.
    const bool twelveHour = hasTwelveHourMarker(format);
    int hour = time.hour();
    if (twelveHour) {
        // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    QString out;
    bool afterHour = false; // the last code was an hour: m then means minutes
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        const char16_t code = c.toLower().unicode();
        if (c == u'"' || c == u'\'') {
            // Quoted text leaves afterHour alone, so the mm in "h'h'mm" still means minutes.
            // Without a closing quote, i ends beyond the format and the loop stops.
            qsizetype close = format.indexOf(c, i + 1);
            if (close < 0) close = format.size();
            out += format.sliced(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (const qsizetype marker = markerLength(format, i)) {
            // Taken from the time itself, because hour may already be folded to 1 to 12.
            const bool pm = time.hour() >= 12;
            if (marker == 4)
                out += pm ? locale.pmText() : locale.amText();
            else if (marker == 5)
                out += pm ? format.sliced(i + 3, 2) : format.sliced(i, 2);
            else
                out += pm ? format[i + 2] : format[i];
            i += marker;
            // A marker ends the reach of the hour code: in "h am/pm mm" the mm is the month.
            afterHour = false;
            continue;
        }
        qsizetype n = 1;
        bool isCode = true;
        switch (code) {
        case u'd':
            n = runLength(format, i, 6);
            if (n == 1 || n == 2)
                out += number(date.day(), int(n));
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else
                out += locale.toString(date, n == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'm':
            if (afterHour) {
                // At most two letters are minutes. In "hmmm" the third m is read on its own, and
                // as a month, since the minutes code has cleared afterHour.
                n = runLength(format, i, 2);
                out += number(time.minute(), int(n));
            } else {
                n = runLength(format, i, 4);
                if (n <= 2)
                    out += number(date.month(), int(n));
                else
                    out += locale.monthName(date.month(),
                                            n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            break;
        case u'y':
            n = runLength(format, i, 4);
            // The year 2024 gives "24" for y or yy and "2024" for yyy or yyyy.
            out += n <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
            break;
        case u'h':
            n = runLength(format, i, 2);
            out += number(hour, int(n));
            break;
        case u'n':
            n = runLength(format, i, 2);
            out += number(time.minute(), int(n));
            break;
        case u's':
            n = runLength(format, i, 2);
            out += number(time.second(), int(n));
            break;
        case u'z':
            n = runLength(format, i, 3);
            // Only zzz pads: 7 milliseconds give "007", but "7" for z and zz.
            out += n == 3 ? number(time.msec(), 3) : QString::number(time.msec());
            break;
        case u't':
            n = runLength(format, i, 2);
            out += n == 1 ? locale.toString(time, QLocale::ShortFormat) : longTime(time, locale);
            break;
        case u'c':
            out += locale.toString(date, QLocale::ShortFormat);
            if (time != QTime(0, 0)) out += u' ' + longTime(time, locale);
            break;
        default:
            isCode = false;
            if (c == u'/')
                out += LocaleDateSeparator(locale);
            else if (c == u':')
                out += LocaleTimeSeparator(locale);
            else
                out += c;
            break;
        }
        // Separators and other plain characters keep the flag, which lets "h:mm" find its minutes;
        // a code other than h clears it.
        if (isCode) afterHour = code == u'h';
        i += n;
    }
    return out;
}
