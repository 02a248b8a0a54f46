// TGauge: a horizontal bar that fills from the left and shows the percentage done as "n%".
#pragma once

#include <QWidget>

class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    // Sets the range; the progress is kept inside it.
    void SetRange(int min, int max);
    // Sets the position, kept between MinValue and MaxValue.
    void SetProgress(int value);
    // Whole percent of the range done (100 for an empty range once at its end).
    int PercentDone() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
};
