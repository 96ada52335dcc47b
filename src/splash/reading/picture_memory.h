#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorrin {

// Memory for large pictures and their encoded forms. On Linux it is aligned
// to 2 MiB and marked for transparent huge pages, so that filling a new
// picture of tens of megabytes takes a few page faults rather than
// thousands (each costs microseconds, on a virtual machine more than the
// drawing). Blocks of 2 MiB and more are mapped from the system and go back
// to it when freed: the allocator would keep freed blocks of up to 32 MiB in
// each thread's arena, and the export's peak would grow with every larger
// target. Uninitialised.
struct PictureMemoryFree {
    std::size_t mapped = 0; // the mapping's size; 0 for memory from the allocator
    void operator()(std::uint8_t* memory) const;
};
using PictureMemory = std::unique_ptr<std::uint8_t[], PictureMemoryFree>;

// Throws std::bad_alloc.
PictureMemory AllocatePictureMemory(std::size_t size);

// Gives back to the system what lies past the first size bytes of such
// memory, where it can (whole huge pages of a mapping).
void ShrinkPictureMemory(PictureMemory& memory, std::size_t size);

// A premultiplied ARGB32 picture over such memory, freed with the picture.
// bytesPerLine 0 means 4 * width. Throws std::bad_alloc.
QImage NewPicture(QSize size, qsizetype bytesPerLine = 0);

// The same over memory already allocated, which must hold the picture's
// rows; the picture takes it over. Throws std::bad_alloc.
QImage PictureOver(PictureMemory memory, QSize size, qsizetype bytesPerLine = 0);

// Memory reused for one picture after another, of sizes that change: the
// pages are mapped once, not cleared afresh by the kernel for each picture.
class PictureBuffer {
public:
    // At least size bytes, uninitialised: the buffer grows when it must
    // (the old memory goes first: large pictures must not hold two). Valid
    // until the next call or the buffer's end. Throws std::bad_alloc.
    std::uint8_t* Bytes(std::size_t size);

    // A premultiplied ARGB32 picture of size over the buffer, grown as by
    // Bytes. The picture does not own the memory: it is valid until the next
    // call or the buffer's end. bytesPerLine 0 means 4 * width. Throws
    // std::bad_alloc.
    QImage Picture(QSize size, qsizetype bytesPerLine = 0);

    // Frees the memory.
    void Release();

private:
    PictureMemory memory_;
    std::size_t capacity_ = 0;
};

// Pictures drawn one after another, of sizes that change, over memory kept
// from one to the next: a picture the caller let go of is drawn over again,
// and its memory takes the next size, rather than a new one being mapped and
// cleared by the kernel. At most a given number of pictures' memory is
// kept; a picture still held when more are needed keeps its own memory
// until it is let go of. A copy of a pool starts empty.
class CanvasPool {
public:
    explicit CanvasPool(int kept) : kept_(kept) {}
    CanvasPool(const CanvasPool& other) : kept_(other.kept_) {}
    CanvasPool& operator=(const CanvasPool& other)
    {
        slots_.clear();
        kept_ = other.kept_;
        return *this;
    }

    // A premultiplied ARGB32 picture of size that nobody else holds, its
    // pixels undefined: drawn into through this reference, it stays
    // unshared until the caller copies it. The same size as a free picture
    // gives that picture back. Valid until the next call. Throws
    // std::bad_alloc.
    QImage& Take(QSize size);

    // Frees the memory of every picture nobody else holds.
    void ReleaseUnused();

    // The memory the pool keeps, in bytes (a held picture's included).
    std::size_t HeldBytes() const;

private:
    struct Slot {
        std::shared_ptr<PictureMemory> memory; // and each picture over it
        std::size_t capacity = 0;
        QImage picture;
        bool Free() const { return picture.isNull() || picture.isDetached(); }
    };
    int kept_;
    std::vector<Slot> slots_;
    std::size_t nextLet_ = 0; // the slot that lets its picture go when all are held
};

// Converts a picture to premultiplied ARGB32, the working format of every
// drawing step (a picture already in it is shared, not copied); throws
// std::bad_alloc when there is no memory for the copy.
QImage ToWorkingFormat(const QImage& image);

// Whether every pixel of a premultiplied ARGB32 picture is opaque.
bool IsOpaque(const QImage& picture);

} // namespace quorrin
