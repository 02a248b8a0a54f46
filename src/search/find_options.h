// The find dialogs' option set and the event types of the search components.
#pragma once

#include "text/search_tokens.h"

#include <QFlags>
#include <QObject>

#include <functional>

// The toolkit's find options, in their order. The search uses frDown (absent: Up), frMatchCase
// and frWholeWord; frDisableUpDown disables the direction choice in the dialog.
enum TFindOption : unsigned {
    frDown = 1u << 0,
    frFindNext = 1u << 1,
    frHideMatchCase = 1u << 2,
    frHideWholeWord = 1u << 3,
    frHideUpDown = 1u << 4,
    frMatchCase = 1u << 5,
    frDisableMatchCase = 1u << 6,
    frDisableUpDown = 1u << 7,
    frDisableWholeWord = 1u << 8,
    frReplace = 1u << 9,
    frReplaceAll = 1u << 10,
    frWholeWord = 1u << 11,
    frShowHelp = 1u << 12,
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

inline TSearchOptions SearchOptionsOf(TFindOptions options) {
    return {options.testFlag(frMatchCase), options.testFlag(frWholeWord)};
}

// Events of the components: the sender, and for a find event the result the handler sets.
using TNotifyEvent = std::function<void(QObject* sender)>;
using TFindEvent = std::function<void(QObject* sender, bool& found)>;
