// Helpers of table-driven tests: a QString from a UTF-16 literal, test names from the rows'
// labels, and rows printed by their label.
#pragma once

#include <QString>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

inline QString Q(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}

// A row's label as a test name: every character that is not a letter or digit becomes '_'.
inline std::string CaseName(const char* label) {
    std::string name;
    for (const char* c = label; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// For INSTANTIATE_TEST_SUITE_P: each case is named after its row's label.
inline constexpr auto CaseLabel = [](const auto& info) { return CaseName(info.param.label); };

// A failing row prints as its label. Rows declared in an unnamed namespace need
// `using ::PrintTo;` there, so that GoogleTest finds this.
template <typename Row>
requires requires(Row r) {
    r.label;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.label;
}
