// Window placement in the settings file: the store it goes through, the program-wide flags,
// and reading and writing the "<prefix>_Width"... keys of one window.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// What a placement covers.
enum TPlacementPart : int {
    ppAll = 1,
    ppSize = 2,
    ppPosition = 4,
    ppWindowState = 8,
    ppVisible = 16,
};
using TPlacementParts = int;

// How the settings file is reached: read a value (def when absent) and write one. The main
// window sets it over its settings file.
struct TPlacementStore {
    std::function<QString(const QString& section, const QString& key, const QString& def)> read;
    std::function<void(const QString& section, const QString& key, const QString& value)> write;
};
void SetPlacementStore(TPlacementStore store);
const TPlacementStore& PlacementStore();

// Whether placements may be written at all (true at start; the main window clears it on
// closing when the settings file's folder cannot be written).
void SetPlacementWritable(bool writable);
bool PlacementWritable();

// The section that holds the placements unless a form names its own.
inline const QString kRestoreWindowsSection = QStringLiteral("RestoreWindows");

// Window states as the settings file writes them.
enum TPlacementWindowState : int { pwsMinimized = 1, pwsNormal = 2, pwsMaximized = 3 };

struct TPlacement {
    bool visible = true; // not hidden by the user
    QRect normalBounds;  // left, top, width and height while the window is normal
    bool stayOnTop = false;
    int windowState = pwsNormal;
};

// Writes the parts ("_Visible"; "_Width", "_Height"; "_StayOnTop" (when withStayOnTop),
// "_Top", "_Left"; "_WindowState") under section and prefix. ppAll means all parts.
void WritePlacement(const TPlacementStore& store, const QString& section, const QString& prefix,
                    TPlacementParts parts, const TPlacement& placement, bool withStayOnTop = true);

struct TPlacementRead {
    TPlacement placement;
    bool sizeFound = false;     // "_Width" or "_Height" held a number
    bool positionFound = false; // "_Top" held a number
    bool centred = false;       // no "_Top" for a centred window: the bounds are centred
};

// Reads the parts; absent or malformed keys keep the values of `current`. Stay-on-top defaults
// to `styleStayOnTop`. A `centred` window without a stored "_Top" is centred on `screen` with
// its (possibly restored) size. An unknown window state reads as normal.
TPlacementRead ReadPlacement(const TPlacementStore& store, const QString& section,
                             const QString& prefix, TPlacementParts parts,
                             const TPlacement& current, bool styleStayOnTop, bool centred,
                             const QRect& screen);

// The bounds moved (and shrunk where needed) to lie wholly on one of the screens: the one
// they overlap most, else the first (the primary screen). Unchanged without screens.
QRect KeepOnScreens(const QRect& bounds, const QList<QRect>& screens);
