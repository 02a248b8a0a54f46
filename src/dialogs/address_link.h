// Opening a web or mail address in the user's browser or mail program: one call that the
// browser link takes over once it is there.
#pragma once

#include <QString>

#include <functional>

// Opens the address (a "mailto:" or web address) through the desktop's handler for it, passed
// as one address, never through a shell.
void OpenAddressInBrowser(const QString& address);

// Replaces how addresses are opened (the browser link, or a test); an empty function restores
// the desktop's handler.
using TAddressOpener = std::function<void(const QString& address)>;
void SetAddressOpener(TAddressOpener opener);
