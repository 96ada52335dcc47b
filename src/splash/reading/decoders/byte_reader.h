#pragma once

#include "picture_decoder.h"

#include <QByteArrayView>

#include <cstdint>

namespace quorrin {

// Reads numbers from a file held in memory; reading past its end throws
// SplashError, so a truncated file never reads outside its data.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView data, qsizetype position = 0) : data_(data), position_(position) {}

    qsizetype Position() const { return position_; }
    qsizetype Remaining() const { return data_.size() - position_; }
    void Seek(qsizetype position)
    {
        if (position < 0 || position > data_.size())
            Truncated();
        position_ = position;
    }
    void Skip(qint64 count)
    {
        if (count < 0 || count > Remaining())
            Truncated();
        position_ += qsizetype(count);
    }
    // count bytes from the current position, which moves past them.
    const std::uint8_t* Take(qint64 count)
    {
        if (count < 0 || count > Remaining())
            Truncated();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data_.data()) + position_;
        position_ += qsizetype(count);
        return bytes;
    }
    std::uint8_t U8() { return *Take(1); }
    std::uint16_t U16LE() { const auto* b = Take(2); return std::uint16_t(b[0] | b[1] << 8); }
    std::uint16_t U16BE() { const auto* b = Take(2); return std::uint16_t(b[0] << 8 | b[1]); }
    std::uint32_t U32LE() { const auto* b = Take(4); return b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24; }
    std::uint32_t U32BE() { const auto* b = Take(4); return std::uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]; }
    std::uint64_t U64BE() { const std::uint64_t high = U32BE(); return high << 32 | U32BE(); }

    [[noreturn]] static void Truncated()
    {
        throw SplashError(QStringLiteral("The file ends before its picture data does."));
    }

private:
    QByteArrayView data_;
    qsizetype position_;
};

} // namespace quorrin
