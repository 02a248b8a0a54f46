// Space conversion: every run of two or more spaces becomes one space or one tab.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class TWorkProgress;

enum class TSpaceConversion {
    SingleSpace, // runs of spaces become one space
    SingleTab,   // runs of spaces become one tab
};

// Every run of two or more spaces becomes one replacement character; a single space stays a
// space, and tabs and all other characters are copied.
QString ConvertSpaces(QStringView text, TSpaceConversion conversion);
// The same written over the text itself.
QString ConvertSpaces(QString&& text, TSpaceConversion conversion);
// The same reporting its progress every few MB; told to stop, it stops there and returns nothing.
std::optional<QString> ConvertSpaces(QStringView text, TSpaceConversion conversion,
                                     TWorkProgress& progress);
