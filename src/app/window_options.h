// The preferences, document-properties and font commands of the main window: the options
// dialog run on a record gathered from the window or the current document, the confirmed record
// applied back, and the font dialog on the current document.
#pragma once

#include "dialogs/options_record.h"

#include <QString>

#include <functional>

class TFilePage;
class TWindowHost;

class TWindowOptions {
public:
    // Told after confirmed preferences: the filter string (when it changed) and the default
    // extension, for the parts of the window that keep their own copy.
    struct Hooks {
        std::function<void(const QString& oldFilter, const QString& newFilter)> filterChanged;
        std::function<void(const QString& extension)> defaultExtension;
    };
    explicit TWindowOptions(TWindowHost& host, Hooks hooks = {})
        : host_(host), hooks_(std::move(hooks)) {}

    // Registers the handlers of the Preferences, Document Properties and Font commands.
    void RegisterHandlers();
    void Preferences();
    void DocumentProperties();
    // "&Font...": the current document's font in the font dialog; the ruler follows.
    void Font1Click();

private:
    TWindowHost& host_;
    Hooks hooks_;
};

// The filter (from 1) of a new filter string that is the one `index` chose in the old string:
// the same description and wild cards, else the same description, else the first.
int FilterIndexAfterChange(const QString& oldFilter, const QString& newFilter, int index);

// The record of the current document's properties (program options for the rest).
TPreferencesRec GatherPageProperties(const TWindowHost& host, const TFilePage& page);
// Applies a confirmed document-properties record to the page.
void ApplyPageProperties(TWindowHost& host, TFilePage& page, const TPreferencesRec& r);
