#pragma once

// Pictures made byte by byte for the readers' tests, and how the tests
// load them.

#include "image_files.h"
#include "splash_error.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

namespace quorrin::test {

inline QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

inline QString Fixture(const QString& name)
{
    return QStringLiteral(QUORRIN_TEST_PICTURES "/") + name;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// What loading says when it fails ("message|details"); empty when it loads.
inline QString Message(const std::function<void()>& load)
{
    try {
        load();
    } catch (const SplashError& error) {
        return error.message() + u'|' + error.details();
    }
    return QString();
}

// Checks that the file at path loads at size, or, for an empty size, is
// refused with a message that holds message.
inline void CheckLoadsOrIsRefused(const QString& path, QSize size, const QString& message)
{
    QImage image;
    const QString text = Message([&] { image = LoadPicture(path); });
    if (size.isValid()) {
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(image.size(), size);
    } else {
        QVERIFY2(text.startsWith(QStringLiteral("Loading bitmap failed (")) && text.contains(message),
                 qPrintable(text));
    }
}

inline quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims width x height pixels and holds none of them.
inline QByteArray PngHeader(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    chunk.append(13, '\0');
    qToBigEndian(width, chunk.data() + 4);
    qToBigEndian(height, chunk.data() + 8);
    chunk[12] = 8; // bits per channel
    chunk[13] = 6; // RGBA
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append(4, '\0');
    qToBigEndian(quint32(13), bytes.data() + 8);
    bytes.append(chunk);
    bytes.append(4, '\0');
    qToBigEndian(Crc32(chunk), bytes.data() + bytes.size() - 4);
    // An empty data chunk, where a reader stops reading the header.
    bytes.append(4, '\0');
    bytes.append("IDAT");
    bytes.append(4, '\0');
    qToBigEndian(Crc32("IDAT"), bytes.data() + bytes.size() - 4);
    return bytes;
}

inline QByteArray Chunk(const QByteArray& type, const QByteArray& body)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(body.size()), chunk.data());
    chunk.append(type).append(body).append(4, '\0');
    qToBigEndian(Crc32(type + body), chunk.data() + chunk.size() - 4);
    return chunk;
}

// A 2 x 2 RGBA PNG built chunk by chunk: header fields, the zlib stream of
// the filtered rows and extra chunks before the end can be set at will.
struct PngBuilder {
    int compression = 0;
    int filter = 0;
    int depth = 8; // 16: each sample of rows is given as 257 times its value
    QByteArray rows = QByteArray("\0\xFF\0\0\xFF\0\xFF\0\xFF\0\0\0\xFF\xFF\x80\x80\x80\xFF", 18);
    QByteArray extraData;   // more bytes in the zlib stream than the rows need
    QByteArray colourChunks; // before the data
    QByteArray extraChunks; // before IEND
    bool badHeaderCrc = false;
    bool badDataCrc = false;

    QByteArray Build() const
    {
        QByteArray header(13, '\0');
        qToBigEndian(quint32(2), header.data());
        qToBigEndian(quint32(2), header.data() + 4);
        header[8] = char(depth);
        header[9] = 6;
        header[10] = char(compression);
        header[11] = char(filter);
        QByteArray ihdr = Chunk("IHDR", header);
        if (badHeaderCrc)
            ihdr[ihdr.size() - 1] = char(ihdr[ihdr.size() - 1] ^ 1);
        QByteArray data = rows;
        if (depth == 16) { // rows of 2 pixels and a filter byte
            data.clear();
            for (qsizetype i = 0; i < rows.size(); ++i)
                data.append(i % 9 == 0 ? QByteArray(1, rows[i]) : QByteArray(2, rows[i]));
        }
        QByteArray idat = Chunk("IDAT", qCompress(data + extraData).mid(4)); // qCompress: length, then zlib
        if (badDataCrc)
            idat[idat.size() - 1] = char(idat[idat.size() - 1] ^ 1);
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + ihdr + colourChunks + idat + extraChunks
               + Chunk("IEND", QByteArray());
    }
};

} // namespace quorrin::test
