// Values the options dialog edits as text: the file-type filter string and tab settings in
// length units.
//
// Filter string: descriptions and wild cards alternate, separated by "|":
// "Text files (*.txt)|*.txt|All files (*.*)|*.*". Wild cards may hold several patterns
// separated by ";".
#pragma once

#include <QString>

#include <optional>
#include <vector>

struct TFilterItem {
    QString Description;
    QString WildCards;
    bool operator==(const TFilterItem&) const = default;
};

// Every description with the wild cards after it (empty when the string ends first).
std::vector<TFilterItem> ParseFilterString(const QString& filter);
// The filters whose two parts are both non-empty, joined with "|".
QString JoinFilterList(const std::vector<TFilterItem>& filters);

// 0 inches, 1 centimetres, 2 pixels.
enum class TTabUnit { Inches = 0, Centimeters = 1, Pixels = 2 };

// Converts ";"-separated tab positions between units: pixels are rounded to whole numbers
// (halves to even), other units get two decimals; the values are sorted and equal ones kept
// once. Unchanged when the units are equal or the text is empty; nothing when a value is not a
// decimal number.
std::optional<QString> ConvertTabSettings(const QString& text, TTabUnit from, TTabUnit to,
                                          int pixelsPerInch);
