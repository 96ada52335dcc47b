// SVG drawings, rasterised when loaded at a size that no target enlarges.
#include "picture_decoder.h"
#include "words.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace quorrin {

namespace {

// The longest side of a rasterised drawing.
constexpr int kSvgRasterSide = 4096;

bool LooksLikeSvg(QByteArrayView data)
{
    const QByteArrayView head = data.first(std::min<qsizetype>(data.size(), 4096));
    return head.contains("<svg") || head.contains("<SVG");
}

// Whether the data begin as an XML document does: a "<" after an optional
// byte order mark and white space. A binary picture whose metadata mention
// "<svg" does not.
bool StartsAsMarkup(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i < data.size() && data[i] == '<';
}

bool IsGzip(QByteArrayView data)
{
    return data.size() >= 2 && quint8(data[0]) == 0x1F && quint8(data[1]) == 0x8B;
}

// The drawing's proportions from its own size or view box.
QSizeF NaturalSize(const QSvgRenderer& renderer)
{
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    return size;
}

class SvgDecoder final : public PictureDecoder {
public:
    const char* Name() const override { return "svg"; }

    bool TakesExtension(QStringView extension) const override { return extension == u"svg" || extension == u"svgz"; }

    bool CanRead(QByteArrayView data, bool byName) const override
    {
        if (byName)
            return LooksLikeSvg(data) || IsGzip(data);
        return StartsAsMarkup(data) && LooksLikeSvg(data);
    }

    QSize Size(QByteArrayView data) const override
    {
        QSvgRenderer renderer;
        return RasterSize(Load(renderer, data));
    }

    QImage Read(QByteArrayView data, QSize) const override
    {
        QSvgRenderer renderer;
        const QSize size = RasterSize(Load(renderer, data));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            throw std::bad_alloc();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        return image;
    }

private:
    static QSizeF Load(QSvgRenderer& renderer, QByteArrayView data)
    {
        if (!renderer.load(data.toByteArray()) || !renderer.isValid())
            throw SplashError(Words("The SVG drawing is damaged or not SVG."));
        const QSizeF natural = NaturalSize(renderer);
        if (!(natural.width() > 0 && natural.height() > 0))
            throw SplashError(Words("The SVG drawing has no size."));
        return natural;
    }

    static QSize RasterSize(QSizeF natural)
    {
        const double scale = kSvgRasterSide / std::max(natural.width(), natural.height());
        return QSize(std::max(1, int(std::lround(natural.width() * scale))),
                     std::max(1, int(std::lround(natural.height() * scale))));
    }
};

} // namespace

std::unique_ptr<PictureDecoder> MakeSvgDecoder()
{
    return std::make_unique<SvgDecoder>();
}

} // namespace quorrin
