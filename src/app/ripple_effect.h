#pragma once

#include <QGraphicsEffect>
#include <QPointF>
#include <QPropertyAnimation>

namespace quorrin {

// Distorts a widget like a ripple spreading from Center: rings of Frequency
// waves, Amplitude strong, fading toward the edge. With a frequency of 0 the
// widget is drawn as it is.
class TRippleEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double Frequency READ Frequency WRITE SetFrequency)

public:
    explicit TRippleEffect(QObject* parent = nullptr);

    double Amplitude() const { return amplitude_; }
    void SetAmplitude(double value) { amplitude_ = value; update(); }
    double Frequency() const { return frequency_; }
    void SetFrequency(double value) { frequency_ = value; update(); }
    double Phase() const { return phase_; }
    void SetPhase(double value) { phase_ = value; update(); }
    double AspectRatio() const { return aspectRatio_; }
    void SetAspectRatio(double value) { aspectRatio_ = value; update(); }
    // In the widget's own coordinates.
    QPointF Center() const { return center_; }
    void SetCenter(QPointF value) { center_ = value; update(); }

    // Displaces the pixels of source as the ripple does, centre given in
    // source pixels.
    QImage Ripple(const QImage& source, QPointF centre) const;

protected:
    void draw(QPainter* painter) override;

private:
    double amplitude_ = 0.1;
    double frequency_ = 0;
    double phase_ = 0;
    double aspectRatio_ = 1.5;
    QPointF center_;
};

// An animation that runs while it is enabled: enabling starts it, enabling
// it again while it runs does nothing, disabling stops it.
class TFloatAnimation : public QPropertyAnimation {
    Q_OBJECT

public:
    TFloatAnimation(QObject* target, const QByteArray& property, QObject* parent = nullptr);

    bool Enabled() const { return state() == QAbstractAnimation::Running; }
    void SetEnabled(bool enabled);
};

} // namespace quorrin
