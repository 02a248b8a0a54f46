// Names of files not yet taken, numbered by a printf-style pattern ("qrm~%d.txt").
#pragma once

#include <QString>

// The pattern with its first integer conversion (%d, %i or %u, with flags and width such as
// "%04d") replaced by the number and "%%" by "%"; any other "%" stays as it is, so a pattern
// built from a file name can never read arguments that are not there.
QString FormatCounterPattern(const QString& pattern, int counter);

// Tries folder/pattern(counter) for counter, counter + 1, ... until a name is not taken by any
// file, folder or link, and returns it in `name` with `counter` one above the number used.
// A counter with more than `maxDigits` decimal digits starts again at 0; when that happens a
// second time, `name` is the pattern with 0 (taken or not) and `counter` is 0.
void UniqueFileName(const QString& folder, const QString& pattern, int maxDigits, QString& name,
                    int& counter);
