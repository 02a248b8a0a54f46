// TFilePropRec: the stored display settings of one file (character set, line ends, wrap, tabs,
// font), as the properties store keeps them.
#pragma once

#include <QString>

struct TFilePropRec {
    bool AsciiText = false;
    bool UseDefaults = false;
    bool WordWrap = false;
    int UnixFormat = 0; // 0..2
    int FontSize = 0;
    QString FontName; // at most 31 characters
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QString TabText; // tab settings with "/" in place of ";"

    bool operator==(const TFilePropRec&) const = default;
};
