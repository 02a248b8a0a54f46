// The program's one clock: every time stamp asks here, so tests can fix the time.
#pragma once

#include <QDateTime>

QDateTime CurrentDateTime();

// Test seam: an invalid date-time restores the system clock.
void SetClockForTesting(const QDateTime& fixed);
