// TRuler: the thin scale above the document in characters of the document's font, in inches or
// in centimetres; the pointer's position as a hint, a click for the next unit.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <vector>

enum TRulerUnits : int { ruCharacters, ruInches, ruCentimeters };

// The unit a click switches to: characters, inches, centimetres, characters ...
TRulerUnits NextRulerUnits(TRulerUnits units);

// The distance between two ticks in pixels: the average character width, a tenth of an inch, or
// two millimetres.
double RulerStep(TRulerUnits units, double pixelsPerInch, double averageCharWidth);

enum TTickKind : int { tkShort, tkMedium, tkLong };
struct TRulerTick {
    int x = 0; // from the margin
    TTickKind kind = tkShort;
    bool operator==(const TRulerTick&) const = default;
};

// The ticks of a ruler `width` pixels wide: from x = offset + 1 every `step` pixels (each x the
// running position rounded) while x < width - 2 * margin - 1; every tenth long (every fifth in
// centimetres, where the others are short), every fifth medium.
std::vector<TRulerTick> RulerTicks(int width, int margin, int offset, double step,
                                   TRulerUnits units);

// "Position: " and the pointer's place x (pixels from the ruler's left edge) in the unit; empty
// without a step.
QString RulerPositionHint(int x, double step, TRulerUnits units);

class TRuler : public QWidget {
    Q_OBJECT
public:
    explicit TRuler(QWidget* parent = nullptr);

    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Offset() const { return offset_; }
    void SetOffset(int value);
    TRulerUnits RulerUnits() const { return units_; }
    void SetRulerUnits(TRulerUnits units);
    // The font the character unit measures; in characters the step follows it.
    void SetRulerFont(const QFont& font);
    QFont RulerFont() const { return rulerFont_; }
    double Step() const { return step_; }
    // The position hint of the last pointer move.
    QString Hint() const { return hint_; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void Clicked();
    // The pointer moved: the hint to show in the status line.
    void HintChanged(const QString& hint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void computeStep();

    QFont rulerFont_;
    double step_ = 0;
    int margin_ = 1;
    int offset_ = 0;
    TRulerUnits units_ = ruCharacters;
    QString hint_;
};
