// Draws the two built-in pictures of the splash engine and writes them as PNG
// files: main.png (the 3000 x 3000 placeholder logo) and background.png (the
// 450 x 300 pale yellow radial gradient). Run it to remake the committed files:
//   make_builtin_pictures src/splash/reading/pictures
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>

namespace {

QImage MakeBackground()
{
    QImage image(450, 300, QImage::Format_ARGB32);
    const QPointF centre(225, 150);
    const double radius = std::hypot(225.0, 150.0);
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, QColor(253, 239, 194));
    gradient.setColorAt(1, QColor(252, 226, 151));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

QPainterPath Squircle(const QRectF& box, double radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

QImage MakeLogo()
{
    const int side = 3000;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF tile(420, 380, 2160, 2160);
    const double radius = 500;

    // A soft shadow: stacked translucent tiles, each a little larger.
    for (int i = 24; i >= 1; --i) {
        const double grow = i * 6.0;
        painter.fillPath(Squircle(tile.adjusted(-grow, -grow + 60, grow, grow + 60), radius + grow),
                         QColor(30, 20, 60, 4));
    }

    QLinearGradient tileFill(tile.topLeft(), tile.bottomRight());
    tileFill.setColorAt(0, QColor(0x3D, 0x7B, 0xF2));
    tileFill.setColorAt(1, QColor(0x7B, 0x3F, 0xE4));
    painter.fillPath(Squircle(tile, radius), tileFill);

    // A gentle sheen over the upper half of the tile.
    QLinearGradient sheen(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(Squircle(tile, radius), sheen);

    // The mark: a bold ring with a tail, a "Q" in a friendly round style.
    const QPointF centre = tile.center() + QPointF(0, -40);
    const double outer = 700;
    const double inner = 430;
    QPainterPath ring;
    ring.addEllipse(centre, outer, outer);
    QPainterPath hole;
    hole.addEllipse(centre, inner, inner);
    ring = ring.subtracted(hole);

    QPainterPath tail;
    tail.moveTo(centre + QPointF(250, 380));
    tail.lineTo(centre + QPointF(420, 220));
    tail.lineTo(centre + QPointF(780, 640));
    tail.quadTo(centre + QPointF(800, 760), centre + QPointF(690, 780));
    tail.lineTo(centre + QPointF(560, 790));
    tail.closeSubpath();

    const QPainterPath mark = ring.united(tail);
    painter.fillPath(mark.translated(0, 36), QColor(20, 10, 70, 70));
    painter.fillPath(mark, QColor(255, 255, 255));

    // A small accent dot inside the ring.
    painter.setBrush(QColor(0xFF, 0xC8, 0x4A));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre + QPointF(-150, -150), 120, 120);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: make_builtin_pictures OUTPUT_DIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!MakeLogo().save(out.filePath(QStringLiteral("main.png")), "PNG", 0)
        || !MakeBackground().save(out.filePath(QStringLiteral("background.png")), "PNG", 0)) {
        err << "cannot write the pictures into " << out.path() << '\n';
        return 1;
    }
    return 0;
}
