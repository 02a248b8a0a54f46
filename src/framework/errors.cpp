// Error texts by code and the category rule for codes without a text of their own.
#include "framework/errors.h"

#include <array>
#include <utility>

namespace {
// Turns 16-bit error codes into readable messages and carries them in exceptions. ErrorText looks
// a code up in the fixed table and falls back on the category rule plus the number. EFail runs its
// code through ErrorText before its base class stores the result, so the message is fixed at
// construction.
struct TErrorTextRow {
    std::uint16_t code;
    const char* text;
};

// The size must equal the number of rows: a spare element would be zeroed, and ErrorText(0) would
// match it instead of reaching the category rule.
constexpr std::array<TErrorTextRow, 32> kErrorTexts{{
    {1, "Disk is full"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "Access to file denied"},
    {8, "Not enough memory"},
    {11, "Invalid format"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {150, "Disk error: write protected"},
    {152, "Drive not ready"},
    {156, "Disk seek error"},
    {159, "Printer out of paper"},
    {254, "Program interrupted by error"},
    {1024, "Incompatible file format"},
    {1025, "Incompatible data format"},
    {1026, "Incompatible procedure"},
    {1027, "No file name"},
    {1028, "Failed constructor"},
    {1029, "Unexpected null pointer"},
    {1030, "Invalid index"},
    {1031, "Duplicate value"},
    {1032, "Unknown data. Cannot be removed or replaced"},
    {1033, "List is too large! Procedure cancelled"},
    {1034, "Destination does not exist"},
    {1035, "Cannot move file"},
    {1036, "Access to file denied"},
}};

// Codes in the gaps between the ranges end as "Undocumented", for example 107. Code 12 has no
// table row, so ErrorText gives "DOS error!   ID: 12".
const char* category(std::uint16_t code) {
    if (code > 99) {
        if (code <= 106) return "I/O";
        if (code >= 150 && code <= 162) return "Critical";
        if (code >= 200 && code <= 214) return "Fatal";
        if (code == 254 || code == 255 || (code >= 1024 && code <= 1999)) return "Application";
        return "Undocumented";
    }
    if ((code >= 1 && code <= 6) || code == 12 || (code >= 15 && code <= 17)) return "DOS";
    if (code == 8) return "RAM";
    if (code == 11) return "Application";
    return "Undocumented";
}
} // namespace

QString ErrorText(std::uint16_t code) {
    // The first matching row wins, so rows need no sorting but a second row for the same code
    // would be ignored.
    for (const TErrorTextRow& row : kErrorTexts)
        if (row.code == code) return QString::fromLatin1(row.text);
    return QString::fromLatin1(category(code)) + QStringLiteral(" error!   ID: ") +
           QString::number(code);
}

EProgramError::EProgramError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EProgramError::Message() const {
    return QString::fromUtf8(what());
}

EFail::EFail(std::uint16_t code) : EProgramError(ErrorText(code)), code_(code) {}
