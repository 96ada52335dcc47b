// JPEG 2000 pictures, in JP2 files and as raw codestreams, through OpenJPEG.
#include "picture_decoder.h"
#include "words.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace quorrin {

namespace {

constexpr unsigned char kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr unsigned char kCodestreamSignature[] = {0xFF, 0x4F, 0xFF, 0x51};

// The length is compared first, so data shorter than the signature are never read past their end.
bool StartsWith(QByteArrayView data, const unsigned char* signature, std::size_t size)
{
    return std::size_t(data.size()) >= size && std::memcmp(data.data(), signature, size) == 0;
}

// The view does not own its bytes: the caller's data must outlive the stream that reads them.
struct MemoryStream {
    QByteArrayView data;
    OPJ_OFF_T position = 0;
};

// Copies what is left when less than size remains, and reports the end as -1, as OpenJPEG expects.
// With 100 bytes and position 90, a request for 64 yields 10 and the next one -1.
OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T size, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    const OPJ_OFF_T left = s->data.size() - s->position;
    if (left <= 0)
        return OPJ_SIZE_T(-1);
    const OPJ_SIZE_T count = std::min<OPJ_SIZE_T>(size, OPJ_SIZE_T(left));
    std::memcpy(buffer, s->data.data() + s->position, count);
    s->position += OPJ_OFF_T(count);
    return count;
}

// Returns the distance really moved, which the clamp may shorten: from 90 of 100 bytes, a skip of
// 20 moves to 100 and returns 10.
OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    const OPJ_OFF_T target = std::clamp<OPJ_OFF_T>(s->position + count, 0, s->data.size());
    const OPJ_OFF_T skipped = target - s->position;
    s->position = target;
    return skipped;
}

// A position equal to the size is accepted; the next read then reports the end. A refused seek
// leaves the position unchanged.
OPJ_BOOL SeekStream(OPJ_OFF_T position, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (position < 0 || position > s->data.size())
        return OPJ_FALSE;
    s->position = position;
    return OPJ_TRUE;
}

// Each error replaces the one before, so Fail() shows the last message OpenJPEG gave.
void KeepMessage(const char* message, void* user)
{
    auto* last = static_cast<QString*>(user);
    *last = QString::fromUtf8(message).trimmed();
}

void IgnoreMessage(const char*, void*) {}

struct CodecFree {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamFree {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageFree {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// An OpenJPEG decoder over data in memory; everything it holds is freed with
// it, also when its constructor fails.
class Decompression {
public:
    explicit Decompression(QByteArrayView data)
        : memory_{data, 0}
    {
        // Data without the raw codestream signature are handed to the JP2 codec, whose header
        // reading rejects what is not JP2.
        const bool codestream = StartsWith(data, kCodestreamSignature, sizeof kCodestreamSignature);
        codec_.reset(opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
        stream_.reset(opj_stream_create(64 * 1024, OPJ_TRUE));
        if (!codec_ || !stream_)
            throw std::bad_alloc();
        opj_set_error_handler(codec_.get(), KeepMessage, &error_);
        opj_set_warning_handler(codec_.get(), IgnoreMessage, nullptr);
        opj_set_info_handler(codec_.get(), IgnoreMessage, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        if (!opj_setup_decoder(codec_.get(), &parameters))
            Fail();
        // A truncated codestream is an error, not a picture with holes.
        opj_decoder_set_strict_mode(codec_.get(), OPJ_TRUE);
        // The stream gets a bare pointer to memory_ and no function to free it, because this
        // object owns it.
        opj_stream_set_user_data(stream_.get(), &memory_, nullptr);
        opj_stream_set_user_data_length(stream_.get(), OPJ_UINT64(data.size()));
        opj_stream_set_read_function(stream_.get(), ReadStream);
        opj_stream_set_skip_function(stream_.get(), SkipStream);
        opj_stream_set_seek_function(stream_.get(), SeekStream);
        opj_image_t* image = nullptr;
        const bool read = opj_read_header(stream_.get(), codec_.get(), &image);
        image_.reset(image); // OpenJPEG may hand out a picture even when it fails
        if (!read || !image_ || image_->numcomps < 1 || !image_->comps)
            Fail();
    }

    // The codec and the stream hold the addresses of error_ and memory_, so a copied or moved
    // object would leave them pointing into the old one.
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    // The extent is unsigned 32-bit in OpenJPEG; capping it at the largest int keeps a huge width
    // from turning negative.
    QSize HeaderSize() const
    {
        return QSize(int(std::min<OPJ_UINT32>(image_->x1 - image_->x0, 0x7FFFFFFF)),
                     int(std::min<OPJ_UINT32>(image_->y1 - image_->y0, 0x7FFFFFFF)));
    }

    // Call it once per object, as it uses up the stream. The returned picture still belongs to
    // this object and must not be used after it is gone. Both checks come before opj_decode, so
    // that oversized claims are refused before their samples are allocated.
    opj_image_t* Decode(QSize maxSize)
    {
        // Each resolution level halves the picture; take the largest one that
        // fits, as far as the codestream has levels. A picture still too large
        // is reduced by the caller.
        const QSize full = HeaderSize();
        OPJ_UINT32 reduce = 0;
        // For 8000 x 4000 and a maxSize of 3000 x 3000, 4000 is still too wide at 1 and 2000 fits
        // at 2, so reduce becomes 2. The bound of 31 keeps the shift within an int's width.
        while (reduce < 31
               && ((full.width() >> reduce) > maxSize.width() || (full.height() >> reduce) > maxSize.height()))
            ++reduce;
        reduce = std::min(reduce, LowestLevel());
        CheckTiles();
        CheckMemory(reduce);
        // OpenJPEG keeps a factor it refused, and decoding with it fails badly.
        if (reduce > 0 && !opj_set_decoded_resolution_factor(codec_.get(), reduce))
            Fail();
        if (!opj_decode(codec_.get(), stream_.get(), image_.get()) || !opj_end_decompress(codec_.get(), stream_.get()))
            Fail();
        return image_.get();
    }

private:
    // The smallest resolution level every component has (levels - 1).
    OPJ_UINT32 LowestLevel() const
    {
        opj_codestream_info_v2_t* info = opj_get_cstr_info(codec_.get());
        if (!info)
            return 0;
        // The count includes the full size, so components with 6 and 4 resolutions allow a
        // reduction of 3 at most. A count of 0 gives 0 rather than wrapping round in the unsigned
        // subtraction.
        OPJ_UINT32 levels = 32;
        if (info->m_default_tile_info.tccp_info)
            for (OPJ_UINT32 i = 0; i < info->nbcomps; ++i)
                levels = std::min(levels, info->m_default_tile_info.tccp_info[i].numresolutions);
        opj_destroy_cstr_info(&info);
        return levels > 0 && levels <= 32 ? levels - 1 : 0;
    }

    // Every tile has at least one tile-part, each at least a start-of-tile and
    // a start-of-data marker: a few bytes claiming thousands of tiles are
    // damaged, and are refused before OpenJPEG makes every tile.
    void CheckTiles() const
    {
        constexpr qint64 kSmallestTilePart = 14;
        opj_codestream_info_v2_t* info = opj_get_cstr_info(codec_.get());
        if (!info)
            return;
        // Widened before multiplying, so that large tile counts cannot overflow 32 bits. With 1400
        // bytes of data, up to 100 tiles pass.
        const qint64 tiles = qint64(info->tw) * info->th;
        opj_destroy_cstr_info(&info);
        if (tiles > memory_.data.size() / kSmallestTilePart)
            throw SplashError(Words("The JPEG 2000 data claim %1 tiles but hold only %2 bytes: they "
                                                    "are damaged or cut short.")
                                         .arg(tiles)
                                         .arg(memory_.data.size()));
    }

    // Every component is decoded into 32-bit samples, then into the picture:
    // all of it must stay within the limit.
    void CheckMemory(OPJ_UINT32 reduce) const
    {
        // Divides by 2^reduce, rounding up: a side of 1001 at reduce 2 counts as 251, so the
        // estimate does not drop the partial last pixel.
        const auto reduced = [reduce](OPJ_UINT32 side) { return (qint64(side) + (qint64(1) << reduce) - 1) >> reduce; };
        const QSize full = HeaderSize();
        // Starts with the output picture's 4 bytes a pixel, then adds 4 bytes for each component
        // sample. 1000 x 1000 pixels with three full-size components, unreduced, come to
        // 16,000,000 bytes.
        std::optional<qint64> total = CheckedProduct(reduced(OPJ_UINT32(full.width())), reduced(OPJ_UINT32(full.height())), 4);
        for (OPJ_UINT32 i = 0; i < image_->numcomps && total; ++i) {
            const opj_image_comp_t& c = image_->comps[i];
            const std::optional<qint64> samples = CheckedProduct(reduced(c.w), reduced(c.h), 4);
            // A component without a valid product or above the limit empties total, which ends the
            // loop and reaches CheckDecodeMemory as -1.
            total = samples && *samples <= kDecodeMemoryLimit ? std::optional<qint64>(*total + *samples) : std::nullopt;
        }
        CheckDecodeMemory(total.value_or(-1), Words("%1 components of %2 x %3 pixels")
                                                  .arg(image_->numcomps)
                                                  .arg(full.width())
                                                  .arg(full.height()));
    }

    [[noreturn]] void Fail()
    {
        throw SplashError(error_.isEmpty() ? Words("The JPEG 2000 data are damaged or cut short.")
                                                  : Words("JPEG 2000: %1").arg(error_));
    }

    // Declared before stream_, and so destroyed after it, because the stream keeps its address.
    MemoryStream memory_;
    QString error_; // before the codec, which reports into it until it is freed
    std::unique_ptr<opj_codec_t, CodecFree> codec_;
    std::unique_ptr<opj_stream_t, StreamFree> stream_;
    std::unique_ptr<opj_image_t, ImageFree> image_;
};

// A component sample at picture pixel (x, y), scaled to 8 bits.
struct Channel {
    const opj_image_comp_t* comp;
    // Picture pixels per sample, relative to the first component. Colour stored at half width
    // beside a full-width first component has dx 2, so pixels 4 and 5 both use sample 2.
    int dx;
    int dy;
    // Shifts signed samples to start at 0: with 8 bits it is 128, and -128..127 becomes 0..255.
    int offset;
    int maximum;

    // The precision must be at least 1, or the shift count would be negative; Read checks this
    // before it makes a Channel. The component is kept by pointer, so its image must outlive the
    // Channel.
    explicit Channel(const opj_image_comp_t& c, const opj_image_comp_t& reference)
        : comp(&c),
          dx(std::max<int>(1, int(c.dx / std::max<OPJ_UINT32>(1, reference.dx)))),
          dy(std::max<int>(1, int(c.dy / std::max<OPJ_UINT32>(1, reference.dy)))),
          offset(c.sgnd ? 1 << (c.prec - 1) : 0),
          maximum(int((1u << std::min<OPJ_UINT32>(c.prec, 30)) - 1))
    {
    }

    // The minimum repeats the last column or row where a component ends short of the picture,
    // instead of reading past its samples.
    int Raw(int x, int y) const
    {
        const int cx = std::min<int>(x / dx, int(comp->w) - 1);
        const int cy = std::min<int>(y / dy, int(comp->h) - 1);
        return comp->data[qsizetype(cy) * comp->w + cx] + offset;
    }

    // A 12-bit sample of 2048 becomes 2048 * 255 / 4095 = 127. The product needs 64 bits at high
    // precisions, and the clamp catches decoded samples outside their nominal range.
    int At(int x, int y) const { return std::clamp(int(qint64(Raw(x, y)) * 255 / maximum), 0, 255); }
};

class Jpeg2000Decoder final : public PictureDecoder {
public:
    const char* Name() const override { return "jp2"; }

    // The comparison is case-sensitive, so the extension must come in lower case and without its
    // dot.
    bool TakesExtension(QStringView extension) const override
    {
        return extension == u"jp2" || extension == u"j2k" || extension == u"j2c" || extension == u"jpc"
               || extension == u"jpf" || extension == u"jpx";
    }

    bool CanRead(QByteArrayView data, bool) const override
    {
        return StartsWith(data, kJp2Signature, sizeof kJp2Signature)
               || StartsWith(data, kCodestreamSignature, sizeof kCodestreamSignature);
    }

    // Parses the header without decoding pixels; damaged headers throw SplashError from the
    // constructor.
    QSize Size(QByteArrayView data) const override { return Decompression(data).HeaderSize(); }

    QImage Read(QByteArrayView data, QSize maxSize) const override
    {
        Decompression decompression(data);
        const opj_image_t* image = decompression.Decode(maxSize);
        if (image->numcomps < 1 || !image->comps || !image->comps[0].data)
            throw SplashError(Words("The JPEG 2000 picture holds no pixels."));
        if (image->color_space == OPJ_CLRSPC_CMYK || image->color_space == OPJ_CLRSPC_EYCC)
            throw SplashError(Words("The JPEG 2000 picture is in CMYK or e-YCC colour, which cannot be read."));
        // Checks every component, used or not, before a Channel shifts by its precision or reads
        // its samples.
        for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
            if (!image->comps[i].data || image->comps[i].prec < 1 || image->comps[i].prec > 31)
                throw SplashError(Words("The JPEG 2000 picture has a component that cannot be read."));

        // The first component as decoded sets the output size, so a reduced decode gives a smaller
        // picture; the other components are mapped onto its grid.
        const opj_image_comp_t& first = image->comps[0];
        const int width = int(first.w);
        const int height = int(first.h);
        // Fewer than three components, or a grey colour space, make a grey picture from component
        // 0.
        const bool colour = image->numcomps >= 3 && image->color_space != OPJ_CLRSPC_GRAY;
        const int colourCount = colour ? 3 : 1;
        int alphaIndex = -1;
        // The last component marked as alpha wins. Without a mark, exactly one component beyond
        // the colours is taken as alpha: the second of two, or the fourth of four in colour.
        // Otherwise the picture is opaque.
        for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
            if (image->comps[i].alpha)
                alphaIndex = int(i);
        if (alphaIndex < 0 && int(image->numcomps) == colourCount + 1)
            alphaIndex = colourCount;
        const bool ycc = colour && image->color_space == OPJ_CLRSPC_SYCC;

        QImage out(width, height, QImage::Format_ARGB32);
        if (out.isNull())
            throw std::bad_alloc();
        std::vector<Channel> channels;
        for (int i = 0; i < colourCount; ++i)
            channels.emplace_back(image->comps[i], first);
        std::optional<Channel> alpha;
        if (alphaIndex >= 0)
            alpha.emplace(image->comps[alphaIndex], first);

        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int a = alpha ? alpha->At(x, y) : 255;
                if (!colour) {
                    const int v = channels[0].At(x, y);
                    line[x] = qRgba(v, v, v, a);
                } else if (ycc) {
                    // Cb and Cr are centred on 128. For Y 100, Cb 128 and Cr 228, red is 240,
                    // green 29 and blue 100.
                    const double yy = channels[0].At(x, y);
                    const double cb = channels[1].At(x, y) - 128.0;
                    const double cr = channels[2].At(x, y) - 128.0;
                    // Rounds before limiting, since saturated colours can land below 0 or above
                    // 255 and qRgba would keep just their low 8 bits.
                    const auto clamp = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
                    line[x] = qRgba(clamp(yy + 1.402 * cr), clamp(yy - 0.344136 * cb - 0.714136 * cr),
                                    clamp(yy + 1.772 * cb), a);
                } else {
                    // Every remaining colour space, an unspecified one included, is read as red,
                    // green and blue in component order.
                    line[x] = qRgba(channels[0].At(x, y), channels[1].At(x, y), channels[2].At(x, y), a);
                }
            }
        }
        return out;
    }
};

} // namespace

std::unique_ptr<PictureDecoder> MakeJpeg2000Decoder()
{
    return std::make_unique<Jpeg2000Decoder>();
}

} // namespace quorrin
