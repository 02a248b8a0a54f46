// A file's age value: its modification time in nanoseconds, 0 when it cannot be read.
#pragma once

#include <QString>

qint64 FileAge(const QString& name);
