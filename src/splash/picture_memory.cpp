/*
 * Allocates aligned memory for pictures and wraps it in QImage. NewPicture gives the memory to the
 * picture, which frees it through FreePicture. PictureBuffer keeps its memory and lends it to
 * successive pictures, so a picture from it must not be used after the buffer grows or is
 * released.
 */
#include "picture_memory.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorrin {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) * 1024 * 1024;

void FreePicture(void* memory)
{
    std::free(memory);
}

} // namespace

void PictureMemoryFree::operator()(std::uint8_t* memory) const
{
    std::free(memory);
}

PictureMemory AllocatePictureMemory(std::size_t size)
{
    // aligned_alloc may return null for size 0, which would look like a failure.
    if (size == 0)
        size = 1;
    const bool large = size >= kHugePage;
    const std::size_t alignment = large ? kHugePage : 64;
    // aligned_alloc wants a multiple of the alignment: 100 bytes become 128, 3 MiB become 4 MiB.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, rounded);
    if (!memory)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The result is ignored because this is just advice: the memory works without huge pages.
    if (large)
        madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return PictureMemory(static_cast<std::uint8_t*>(memory));
}

QImage NewPicture(QSize size, qsizetype bytesPerLine)
{
    if (bytesPerLine == 0)
        bytesPerLine = qsizetype(size.width()) * 4;
    PictureMemory memory = AllocatePictureMemory(std::size_t(bytesPerLine) * std::size_t(size.height()));
    QImage picture(memory.get(), size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied,
                   FreePicture, memory.get());
    if (picture.isNull())
        throw std::bad_alloc();
    // Given up only now: a null picture never calls FreePicture, so until here the pointer must
    // free the block.
    memory.release();
    return picture;
}

QImage PictureBuffer::Picture(QSize size, qsizetype bytesPerLine)
{
    if (bytesPerLine == 0)
        bytesPerLine = qsizetype(size.width()) * 4;
    const std::size_t needed = std::size_t(bytesPerLine) * std::size_t(std::max(0, size.height()));
    // The buffer does not shrink: after 200 x 200 pixels (160000 bytes), a 100 x 100 picture
    // (40000 bytes) reuses it.
    if (capacity_ < needed) {
        Release(); // large pictures must not hold two buffers
        memory_ = AllocatePictureMemory(needed);
        // Set after the allocation: if that throws, Release has left 0 here and the next call
        // allocates anew.
        capacity_ = needed;
    }
    QImage picture(memory_.get(), size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    // An empty size yields a null picture without an error.
    if (picture.isNull() && !size.isEmpty())
        throw std::bad_alloc();
    return picture;
}

void PictureBuffer::Release()
{
    memory_.reset();
    capacity_ = 0;
}

} // namespace quorrin
