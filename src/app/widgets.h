#pragma once

#include <QSlider>
#include <QWidget>

namespace quorrin {

// A filled rectangle with an outline and rounded corners, behind a title.
class TRectangle : public QWidget {
    Q_OBJECT

public:
    TRectangle(QColor fill, QColor stroke, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor stroke_;
    qreal radius_;
};

// A horizontal slider with a floating-point value between Min and Max, in
// steps of a hundredth; it reports every change of value.
class TTrackBar : public QSlider {
    Q_OBJECT

public:
    static constexpr int kStepsPerUnit = 100;

    TTrackBar(double min, double max, double value, QWidget* parent = nullptr);

    double Value() const { return value() / double(kStepsPerUnit); }
    void SetValue(double value);

signals:
    void ValueChanged(double value);
};

} // namespace quorrin
