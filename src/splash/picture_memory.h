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
//
// Freed blocks of 1 to 32 MiB are kept, 64 MiB at most, for the next
// picture of about their size: a preview redrawn at every step of a slider
// drag then draws into memory that is already mapped rather than having the
// kernel clear fresh pages each time.
struct PictureMemoryFree {
    std::size_t capacity = 0; // the block's size, for keeping it
    void operator()(std::uint8_t* memory) const;
};
using PictureMemory = std::unique_ptr<std::uint8_t[], PictureMemoryFree>;

// At least size bytes. Throws std::bad_alloc.
PictureMemory AllocatePictureMemory(std::size_t size);

// A premultiplied ARGB32 picture over such memory, freed with the picture.
// bytesPerLine 0 means 4 * width. Throws std::bad_alloc.
QImage NewPicture(QSize size, qsizetype bytesPerLine = 0);

// The bytes of freed blocks kept for reuse.
std::size_t KeptPictureMemory();

} // namespace quorrin
