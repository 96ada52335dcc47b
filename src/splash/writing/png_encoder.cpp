#include "png_encoder.h"

#include <libdeflate.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define QUORRIN_SSSE3_SHUFFLE 1
#endif

namespace quorrin {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk is 4 bytes of length, 4 of type, its data and 4 of CRC: IHDR has 13 data bytes (25 in
// all), sRGB has 1 (13 in all). The compressed data therefore starts at byte 54.
constexpr std::size_t kHeaderBytes = 8 + 25 + 13 + 8; // signature, IHDR and sRGB chunks, IDAT length and type
constexpr std::size_t kTrailerBytes = 4 + 12;    // IDAT CRC, IEND chunk
constexpr std::uint8_t kFilterUp = 2;

// Returns where the chunk's data goes. The caller fills in length bytes there and then calls
// PutCrc.
std::uint8_t* PutChunkStart(std::uint8_t* out, std::uint32_t length, const char* type)
{
    qToBigEndian(length, out);
    std::memcpy(out + 4, type, 4);
    return out + 8;
}

std::uint8_t* PutCrc(std::uint8_t* out, const std::uint8_t* typeAndData, std::size_t size)
{
    qToBigEndian(std::uint32_t(libdeflate_crc32(0, typeAndData, size)), out);
    return out + 4;
}

#if defined(QUORRIN_SSSE3_SHUFFLE)
// Four pixels at a time, one byte shuffle each. Each store writes four
// bytes past its pixels, into the next pixel's place: the last four pixels
// and any after them are left to the caller.
__attribute__((target("ssse3"))) int ToRgbSsse3(const QRgb* in, int width, std::uint8_t* out)
{
    // Little-endian ARGB32 is the bytes B, G, R, A.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 5 <= width; x += 4, out += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pixels, order));
    }
    return x;
}
#endif

// One row of opaque ARGB32 as RGB bytes.
void ToRgb(const QRgb* in, int width, std::uint8_t* out)
{
    int x = 0;
#if defined(QUORRIN_SSSE3_SHUFFLE)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        x = ToRgbSsse3(in, width, out);
        out += std::size_t(x) * 3;
    }
#endif
    for (; x < width; ++x, out += 3) {
        const QRgb p = in[x];
        out[0] = std::uint8_t(qRed(p));
        out[1] = std::uint8_t(qGreen(p));
        out[2] = std::uint8_t(qBlue(p));
    }
}

// One row of premultiplied ARGB32 as straight RGBA bytes.
void Unpremultiply(const QRgb* in, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        QRgb p = in[x];
        const unsigned alpha = qAlpha(p);
        // PNG stores colours not multiplied by alpha: a red of 20 at alpha 51 becomes 20 * 255 /
        // 51 = 100. Alpha 0 would divide by zero and gives all zeros; alpha 255 needs no change.
        if (alpha != 255)
            p = alpha == 0 ? 0 : qUnpremultiply(p);
        out[0] = std::uint8_t(qRed(p));
        out[1] = std::uint8_t(qGreen(p));
        out[2] = std::uint8_t(qBlue(p));
        out[3] = std::uint8_t(alpha);
        out += 4;
    }
}

// out = row - above, byte by byte: the Up filter. Sixteen bytes at a time
// with SSE2, which every x86-64 has; the portable loop for the rest and
// elsewhere.
void SubtractRow(const std::uint8_t* row, const std::uint8_t* above, std::uint8_t* out, std::size_t size)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(a, b));
    }
#endif
    for (; i < size; ++i)
        out[i] = std::uint8_t(row[i] - above[i]);
}

} // namespace

PngEncoder::PngEncoder(int level)
    : level_(level)
{
    // Allocates a compressor up front, so that a lack of memory shows at construction. When the
    // level is chosen per picture, this is the one that takes the samples.
    Compressor(level == kChosenLevel ? kPhotoLevel : level);
}

PngEncoder::~PngEncoder()
{
    for (libdeflate_compressor* compressor : compressors_)
        if (compressor)
            libdeflate_free_compressor(compressor);
}

libdeflate_compressor* PngEncoder::Compressor(int level)
{
    // A reference to the array's entry, so that a new compressor is kept for later calls. Levels
    // outside 1 to 12 share the nearest one's entry.
    libdeflate_compressor*& compressor = compressors_[std::clamp(level, 1, 12)];
    if (!compressor && !(compressor = libdeflate_alloc_compressor(std::clamp(level, 1, 12))))
        throw std::bad_alloc();
    return compressor;
}

int PngEncoder::ChooseLevel(const std::uint8_t* filtered, std::size_t rowBytes, int height)
{
    if (level_ != kChosenLevel)
        return level_;
    // Bands of 8 rows, one in every 256 rows (at least one band): about 3 %
    // of the picture, compressed at the fastest level. Smooth launch pictures
    // pack to 1 to 5 % of their size there, photographs to 30 % and more.
    constexpr int kBand = 8, kEvery = 256;
    const std::size_t bandBytes = rowBytes * std::size_t(std::min(kBand, height));
    const int bands = std::max(1, height / kEvery);
    std::uint8_t* sample = sample_.Bytes(bandBytes * std::size_t(bands));
    for (int band = 0; band < bands; ++band) {
        // Bands start in the middle of their 256 rows, held back so that the last one fits. A
        // height of 2778 gives 10 bands, at rows 128, 384 and so on to 2432; a height of 100 gives
        // one band, at row 92.
        const int row = std::min(height - std::min(kBand, height), band * kEvery + kEvery / 2);
        std::memcpy(sample + bandBytes * std::size_t(band), filtered + rowBytes * std::size_t(row), bandBytes);
    }
    const std::size_t sampled = bandBytes * std::size_t(bands);
    libdeflate_compressor* fastest = Compressor(kPhotoLevel);
    const std::size_t bound = libdeflate_zlib_compress_bound(fastest, sampled);
    std::uint8_t* out = output_.Bytes(bound);
    const std::size_t packed = libdeflate_zlib_compress(fastest, sample, sampled, out, bound);
    // Below 15 % the picture counts as smooth: of 100000 sampled bytes, fewer than 15000 may
    // remain. A result of 0 means that the sample did not fit, and falls to kPhotoLevel.
    return packed != 0 && packed * 100 < sampled * 15 ? kSmoothLevel : kPhotoLevel;
}

QByteArrayView PngEncoder::Encode(const QImage& picture, Alpha alpha)
{
    if (picture.isNull())
        return {};
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        return Encode(ToWorkingFormat(picture), alpha);
    const int channels = alpha == Alpha::Drop ? 3 : alpha == Alpha::Keep || !IsOpaque(picture) ? 4 : 3;
    const std::size_t size = (std::size_t(picture.width()) * channels + 1) * std::size_t(picture.height());
    std::uint8_t* filtered = filtered_.Bytes(size);
    FilterRows(picture, channels, filtered);
    return Compress(filtered, size, picture.width(), picture.height(), channels);
}

QByteArrayView PngEncoder::EncodeInPlace(QImage& picture, Alpha alpha)
{
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied
        || std::size_t(picture.bytesPerLine()) < std::size_t(picture.width()) * 4 + 1)
        return Encode(picture, alpha);
    const int channels = alpha == Alpha::Drop ? 3 : alpha == Alpha::Keep || !IsOpaque(picture) ? 4 : 3;
    const std::size_t rowBytes = std::size_t(picture.width()) * channels + 1;
    // Row y of the result starts at y * rowBytes, never past row y of the
    // picture, which is read whole before it is overwritten.
    std::uint8_t* base = picture.bits();
    FilterRows(picture, channels, base);
    return Compress(base, rowBytes * std::size_t(picture.height()), picture.width(), picture.height(), channels);
}

void PngEncoder::FilterRows(const QImage& picture, int channels, std::uint8_t* out)
{
    const std::size_t rowBytes = std::size_t(picture.width()) * channels + 1;
    std::uint8_t* previous = rows_.Bytes(rowBytes * 2);
    std::uint8_t* current = previous + rowBytes;
    std::memset(previous, 0, rowBytes);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        if (channels == 4)
            Unpremultiply(line, picture.width(), current);
        else
            ToRgb(line, picture.width(), current);
        std::uint8_t* row = out + std::size_t(y) * rowBytes;
        row[0] = kFilterUp;
        SubtractRow(current, previous, row + 1, rowBytes - 1);
        std::swap(previous, current);
    }
}

QByteArrayView PngEncoder::Compress(const std::uint8_t* filtered, std::size_t size, int width, int height,
                                    int channels)
{
    // The level must be chosen before output_ is laid out below, because the sampling writes into
    // the same buffer. A null picture has been turned away earlier, so height is not 0 here.
    libdeflate_compressor* compressor = Compressor(ChooseLevel(filtered, size / std::size_t(height), height));
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, size);
    std::uint8_t* out = output_.Bytes(kHeaderBytes + bound + kTrailerBytes);

    std::memcpy(out, kSignature, 8);
    std::uint8_t* header = PutChunkStart(out + 8, 13, "IHDR");
    qToBigEndian(std::uint32_t(width), header);
    qToBigEndian(std::uint32_t(height), header + 4);
    header[8] = 8;  // bits per channel
    header[9] = channels == 4 ? 6 : 2; // RGBA or RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering, with filter types per row
    header[12] = 0; // not interlaced
    // IHDR's type starts at byte 12, after the signature and the length; 17 is 4 bytes of type and
    // 13 of data.
    PutCrc(header + 13, out + 12, 17);
    // The numbers are sRGB colours, as every reader should take them.
    std::uint8_t* srgb = PutChunkStart(out + 8 + 25, 1, "sRGB");
    srgb[0] = 0; // perceptual rendering intent
    PutCrc(srgb + 1, srgb - 4, 5);

    std::uint8_t* idat = out + 8 + 25 + 13;
    std::uint8_t* data = idat + 8;
    const std::size_t compressed = libdeflate_zlib_compress(compressor, filtered, size, data, bound);
    if (compressed == 0)
        throw std::bad_alloc();
    // The length is known only once the data is packed, so the chunk's start is filled in
    // afterwards, in the 8 bytes kept free before it.
    PutChunkStart(idat, std::uint32_t(compressed), "IDAT");
    std::uint8_t* end = PutCrc(data + compressed, idat + 4, compressed + 4);
    std::uint8_t* iend = PutChunkStart(end, 0, "IEND");
    end = PutCrc(iend, end + 4, 4);
    return QByteArrayView(out, end - out);
}

QByteArray EncodeRgbaPng(const QImage& picture)
{
    PngEncoder encoder;
    // toByteArray copies the bytes, since the view points into the encoder's buffer, which goes
    // when this function returns.
    return encoder.Encode(picture, PngEncoder::Alpha::Keep).toByteArray();
}

} // namespace quorrin
