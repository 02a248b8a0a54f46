// Error texts by code: the fixed table, the category rule and the exception's message.
#include "framework/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {
struct TCodeRow {
    std::uint16_t code;
    const char* text;
};

TEST(ErrorText, FixedTexts) {
    const TCodeRow rows[] = {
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
    };
    for (const TCodeRow& row : rows)
        EXPECT_EQ(ErrorText(row.code), QString::fromLatin1(row.text)) << "code " << row.code;
}

TEST(ErrorText, CategoryForCodesWithoutText) {
    const TCodeRow rows[] = {
        {0, "Undocumented error!   ID: 0"},
        {6, "DOS error!   ID: 6"},
        {7, "Undocumented error!   ID: 7"},
        {9, "Undocumented error!   ID: 9"},
        {12, "DOS error!   ID: 12"},
        {13, "Undocumented error!   ID: 13"},
        {14, "Undocumented error!   ID: 14"},
        {17, "DOS error!   ID: 17"},
        {18, "Undocumented error!   ID: 18"},
        {99, "Undocumented error!   ID: 99"},
        {102, "I/O error!   ID: 102"},
        {106, "I/O error!   ID: 106"},
        {107, "Undocumented error!   ID: 107"},
        {149, "Undocumented error!   ID: 149"},
        {151, "Critical error!   ID: 151"},
        {162, "Critical error!   ID: 162"},
        {163, "Undocumented error!   ID: 163"},
        {199, "Undocumented error!   ID: 199"},
        {200, "Fatal error!   ID: 200"},
        {214, "Fatal error!   ID: 214"},
        {215, "Undocumented error!   ID: 215"},
        {253, "Undocumented error!   ID: 253"},
        {255, "Application error!   ID: 255"},
        {256, "Undocumented error!   ID: 256"},
        {1023, "Undocumented error!   ID: 1023"},
        {1037, "Application error!   ID: 1037"},
        {1999, "Application error!   ID: 1999"},
        {2000, "Undocumented error!   ID: 2000"},
        {65535, "Undocumented error!   ID: 65535"},
    };
    for (const TCodeRow& row : rows)
        EXPECT_EQ(ErrorText(row.code), QString::fromLatin1(row.text)) << "code " << row.code;
}

TEST(EFail, CarriesCodeAndMessage) {
    try {
        throw EFail(ErrorCode::DuplicateValue);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Duplicate value");
        const auto* fail = dynamic_cast<const EFail*>(&e);
        ASSERT_NE(fail, nullptr);
        EXPECT_EQ(fail->Code(), 1031);
        EXPECT_EQ(fail->Message(), QStringLiteral("Duplicate value"));
    }
}

TEST(EProgramError, MessageSurvivesNonAsciiText) {
    const QString text = QStringLiteral("Fehler: \u00c4nderung \u2192 verloren");
    EProgramError error(text);
    EXPECT_EQ(error.Message(), text);
    EXPECT_EQ(QString::fromUtf8(error.what()), text);
}
} // namespace
