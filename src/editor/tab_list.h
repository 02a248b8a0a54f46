// Tab positions in inches, centimetres or pixels, their device stops, and tabbed text output.
#pragma once

#include <QString>

#include <array>
#include <vector>

class QFont;
class QPaintDevice;
class QPainter;

// Units of the stored tab positions.
enum TLengthUnits : int { luInches, luCentimeters, luPixels };

// Device unit a conversion produces: dialog units of the font (four per average character width),
// whole points (the editor's unit), or device pixels (owner-drawn lists, printing).
enum TTabTarget : int { ttDialogUnits, ttPoints, ttPixels };

// One tab position, in the owning list's units.
struct TTabObj {
    float Position = 0;
};

// Ascending tab positions without duplicates (at most 32, each at least 0.01) and the device
// stops last converted from them.
class TTabList {
public:
    static constexpr int MaxStops = 32;
    static constexpr float MinPosition = 0.01f;

    // Fill the device stops up to 32 by repeating the first stop's distance.
    bool ExpandToMax = true;
    // Horizontal logical pixels per inch of the device last converted for; 0 until then.
    int PixelsPerInch = 0;

    // Inserts a position in order; returns its index (also when it was there already), or -1
    // when the value is below 0.01, not a finite number, or the list is full.
    int AddStop(float value);
    // Replaces the positions by the ";"-separated numbers of the text, read with the locale's
    // decimal separator; pieces that are no number and values past the 32nd are dropped.
    void ParseSettings(const QString& settings);
    // The positions as ";"-separated numbers, at most 7 significant digits, locale's separator;
    // positions that look alike at that precision are written once.
    QString FormatSettings() const;
    void Clear() { items_.clear(); }

    TLengthUnits Units() const { return units_; }
    // Converts the stored positions; leaves everything as it was when the conversion needs
    // PixelsPerInch and that is still 0. The device stops are not recomputed.
    void SetUnits(TLengthUnits units);

    // Fills the device stops for a font on a device (nullptr: the screen).
    void Convert(QPaintDevice* device, const QFont& font, TTabTarget target);
    int DeviceCount() const { return deviceCount_; }
    const int* DeviceStops() const { return deviceStops_.data(); }

    int Count() const { return static_cast<int>(items_.size()); }
    float Position(int index) const;

private:
    std::vector<TTabObj> items_;
    TLengthUnits units_ = luInches;
    int deviceCount_ = 0;
    std::array<int, MaxStops> deviceStops_{};
};

// Average character width of a font on a device (nullptr: the screen), in device pixels: the width
// of the 96 characters 32..127 divided by 96, times 1.082 for a variable-pitch font.
double AverageCharWidth(QPaintDevice* device, const QFont& font);

// Horizontal dialog base unit: the average letter width of the application's dialog font on the
// screen, in pixels (at least 1).
int DialogBaseUnitX();

// Width of a one-line text in device pixels, tabs not expanded.
int TextWidth(QPaintDevice* device, const QFont& font, const QString& text);

// The x, counted from the tab origin, that a tab at x moves to: the first stop after x. With one
// stop the stops repeat at its distance; past the last of several stops they go on at the last
// distance; without stops they fall every defaultInterval (8 average character widths).
double NextTabStop(double x, int count, const int* stops, double defaultInterval);

// Width of a one-line text whose tabs go to the given stops (device pixels, origin at the start
// of the text).
int TabbedTextWidth(QPaintDevice* device, const QFont& font, const QString& text, int count,
                    const int* stops);

// Draws a one-line text with its top left at (x, y) in the painter's font, tabs going to the
// given stops counted from x; returns the width drawn.
int TabbedTextOut(QPainter& painter, int x, int y, const QString& text, int count,
                  const int* stops);
