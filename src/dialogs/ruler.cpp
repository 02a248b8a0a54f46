// TRuler: the step per unit, the ticks, painting and the position hint.
#include "dialogs/ruler.h"

#include "editor/tab_list.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kInchPerMillimetre = 0.0393700787401575;
constexpr int kRulerHeight = 12;
} // namespace

// Centimetres leave the switch and share the final return with values outside the enumeration, so
// any input leads back to a valid unit.
TRulerUnits NextRulerUnits(TRulerUnits units) {
    switch (units) {
    case ruCharacters:
        return ruInches;
    case ruInches:
        return ruCentimeters;
    case ruCentimeters:
        break;
    }
    return ruCharacters;
}

// At 96 pixels per inch the step is 9.6 for inches and about 7.56 for centimetres. An unknown unit
// gives 0, which the callers treat as having no scale.
double RulerStep(TRulerUnits units, double pixelsPerInch, double averageCharWidth) {
    switch (units) {
    case ruCharacters:
        return averageCharWidth;
    case ruInches:
        return pixelsPerInch * 0.1;
    case ruCentimeters:
        return pixelsPerInch * 2 * kInchPerMillimetre;
    }
    return 0;
}

std::vector<TRulerTick> RulerTicks(int width, int margin, int offset, double step,
                                   TRulerUnits units) {
    std::vector<TRulerTick> ticks;
    // Without a positive step x would never reach the right end and the loop would not stop.
    if (step <= 0) return ticks;
    // A centimetre tick stands for 2 mm, so five of them make a long one; the other units need
    // ten.
    const int divisor = units == ruCentimeters ? 2 : 1;
    const int right = width - 2 * margin;
    int x = offset + 1;
    double p = x;
    for (int k = 0; x < right - 1; ++k) {
        TTickKind kind = tkShort;
        if (k % (10 / divisor) == 0)
            kind = tkLong;
        else if (units != ruCentimeters && k % (5 / divisor) == 0)
            kind = tkMedium;
        ticks.push_back(TRulerTick{x, kind});
        // The unrounded position is what adds up, so rounding errors do not accumulate: from 1
        // with a step of 9.6 the ticks fall on 1, 11, 20 and 30.
        p += step;
        x = int(std::lround(p));
    }
    return ticks;
}

QString RulerPositionHint(int x, double step, TRulerUnits units) {
    // Also keeps the divisions below from dividing by zero.
    if (step <= 0) return QString();
    QString position;
    switch (units) {
    case ruCharacters:
        position = QString::number(std::lround(x / step)) + QStringLiteral(" characters");
        break;
    case ruInches:
        // Ten steps make an inch: x = 144 with a step of 9.6 reads 1.5 inches.
        position = QString::number(x / (10 * step), 'f', 1) + QStringLiteral(" inches");
        break;
    case ruCentimeters:
        position = QString::number(std::lround(2 * x / step) - 1) + QStringLiteral(" millimeters");
        break;
    }
    return QStringLiteral("Position: ") + position;
}

TRuler::TRuler(QWidget* parent) : QWidget(parent), rulerFont_(font()) {
    setObjectName(QStringLiteral("Ruler1"));
    setFixedHeight(kRulerHeight);
    // Without tracking, move events would arrive only while a button is held, and the hint would
    // not follow the pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    computeStep();
}

QSize TRuler::sizeHint() const {
    return QSize(200, kRulerHeight);
}

void TRuler::SetMargin(int value) {
    if (value == margin_) return;
    margin_ = value;
    // The margin does not enter into the step, so a repaint is enough; without a step only the
    // plain background is drawn.
    if (step_ > 0) update();
}

void TRuler::SetOffset(int value) {
    if (value == offset_) return;
    offset_ = value;
    if (step_ > 0) update();
}

void TRuler::SetRulerUnits(TRulerUnits units) {
    if (units == units_) return;
    units_ = units;
    computeStep();
}

void TRuler::SetRulerFont(const QFont& font) {
    rulerFont_ = font;
    // In the other units the font is merely kept, and it is measured once the ruler returns to
    // characters.
    if (units_ == ruCharacters) computeStep();
}

// Has to run after every change of the unit, or of the font in character units, as painting and
// hints use the stored step.
void TRuler::computeStep() {
    step_ = RulerStep(units_, logicalDpiX(),
                      units_ == ruCharacters ? AverageCharWidth(this, rulerFont_) : 0.0);
    update();
}

void TRuler::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(event->rect(), pal.color(QPalette::Button));
    if (step_ <= 0) return;
    const int h = height();
    const int right = width() - 2 * margin_;
    // For the height of 12 these are 8, 6 and 4; with the 2 added when drawing, the ticks end at
    // 10, 8 and 6.
    const int longEnd = h - 4;
    const int mediumEnd = h - 6;
    const int shortEnd = (h - 4) / 2;
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(margin_, 1, right, 1);
    painter.drawLine(margin_, 2, margin_, h - 2);
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(right - 1, 2, right - 1, h - 2);
    painter.setPen(Qt::black);
    painter.drawLine(margin_ + 1, 2, right - 2, 2);
    for (const TRulerTick& tick : RulerTicks(width(), margin_, offset_, step_, units_)) {
        const int end = tick.kind == tkLong     ? longEnd
                        : tick.kind == tkMedium ? mediumEnd
                                                : shortEnd;
        painter.drawLine(tick.x + margin_, 2, tick.x + margin_, end + 2);
    }
}

void TRuler::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    // Stored before the signal goes out, so a receiver calling Hint() gets the new text.
    hint_ = RulerPositionHint(int(event->position().x()), step_, units_);
    setStatusTip(hint_);
    Q_EMIT HintChanged(hint_);
}

void TRuler::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Releasing outside the ruler cancels the click. The unit is not changed here; that is left to
    // whoever receives Clicked.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Clicked();
}
