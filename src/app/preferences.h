// TPreferencesRec: the options the preferences dialog edits, as one record; gathering it from
// the main window's settings and applying a confirmed record back. The record is the dialog's
// working copy: the settings stay the owner of every value.
#pragma once

#include "dialogs/options_record.h"

#include <QColor>
#include <QString>

class TFilePage;
class TWindowHost;
struct TSettings;

// A colour as the settings file stores it (0x00BBGGRR, or a system colour) on this platform.
QColor SettingsColor(int value, const QColor& systemWindow, const QColor& systemText);

TPreferencesRec GatherPreferences(const TWindowHost& host);
// The editing options every page shares (undo levels, line numbers) on every page and in the
// Edit menu (its Redo item shows with many undo levels); and on one new page.
void ApplyEditorOptions(TWindowHost& host);
void ApplyEditorOptions(const TSettings& settings, TFilePage& page);
// Applies a confirmed record, in the order the options depend on each other.
void ApplyPreferences(TWindowHost& host, const TPreferencesRec& r);
