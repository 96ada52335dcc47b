#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorrin {

// Memory for large pictures and their encoded forms. On Linux it is aligned
// to 2 MiB and marked for transparent huge pages, so that filling a new
// picture of tens of megabytes takes a few page faults rather than
// thousands (each costs microseconds, on a virtual machine more than the
// drawing). Uninitialised.
struct PictureMemoryFree {
    void operator()(std::uint8_t* memory) const;
};
using PictureMemory = std::unique_ptr<std::uint8_t[], PictureMemoryFree>;

// Throws std::bad_alloc.
PictureMemory AllocatePictureMemory(std::size_t size);

// A premultiplied ARGB32 picture over such memory, freed with the picture.
// bytesPerLine 0 means 4 * width. Throws std::bad_alloc.
QImage NewPicture(QSize size, qsizetype bytesPerLine = 0);

} // namespace quorrin
