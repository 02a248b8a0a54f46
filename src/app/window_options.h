// The preferences and document-properties commands of the main window: the options dialog
// run on a record gathered from the window or the current document, and the confirmed record
// applied back.
#pragma once

#include "dialogs/options_record.h"

class TFilePage;
class TWindowHost;

class TWindowOptions {
public:
    explicit TWindowOptions(TWindowHost& host) : host_(host) {}

    // Registers the handlers of the Preferences and Document Properties commands.
    void RegisterHandlers();
    void Preferences();
    void DocumentProperties();

private:
    TWindowHost& host_;
};

// The record of the current document's properties (program options for the rest).
TPreferencesRec GatherPageProperties(const TWindowHost& host, const TFilePage& page);
// Applies a confirmed document-properties record to the page.
void ApplyPageProperties(TWindowHost& host, TFilePage& page, const TPreferencesRec& r);
