// The gauge paints a navy bar on the window colour, its text navy outside the bar and in the
// window colour on it.
#include "framework/gauge.h"

#include <QPainter>

#include <algorithm>

// Draws progress as a filled part and a remainder, with one centred percentage across both. The
// setters keep the progress inside the range and request a repaint, and paintEvent derives the bar
// and text from that state.
TGauge::TGauge(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background first, so paintEvent must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::SetRange(int min, int max) {
    min_ = min;
    // SetRange(10, 5) becomes 10..10, because std::clamp needs ordered bounds.
    max_ = std::max(min, max);
    SetProgress(progress_);
    // Needed even when the progress stays the same, since its percentage may have changed.
    update();
}

void TGauge::SetProgress(int value) {
    value = std::clamp(value, min_, max_);
    if (value == progress_) return;
    progress_ = value;
    update();
}

int TGauge::PercentDone() const {
    if (max_ <= min_) return progress_ >= max_ ? 100 : 0;
    // Rounds down: 199 in 0..200 gives 99. The 64-bit arithmetic prevents overflow.
    return int((qint64(progress_) - min_) * 100 / (qint64(max_) - min_));
}

QSize TGauge::sizeHint() const {
    return {200, fontMetrics().height() + 6};
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor bar(Qt::darkBlue); // navy
    const QColor back = palette().color(QPalette::Window);
    const QRect all = rect();
    const qint64 span = qint64(max_) - min_;
    const int filled = span > 0 ? int((qint64(progress_) - min_) * all.width() / span)
                                : (PercentDone() ? all.width() : 0);
    const QRect done(all.left(), all.top(), filled, all.height());
    const QRect rest(all.left() + filled, all.top(), all.width() - filled, all.height());
    const QString text = QString::number(PercentDone()) + QLatin1Char('%');

    painter.fillRect(rest, back);
    painter.setClipRect(rest);
    painter.setPen(bar);
    painter.drawText(all, Qt::AlignCenter, text);

    // Replaces the previous clip, so the second text shows only on the bar.
    painter.setClipRect(done);
    painter.fillRect(done, bar);
    painter.setPen(back);
    painter.drawText(all, Qt::AlignCenter, text);
}
