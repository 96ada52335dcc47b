#include "picture_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUORRIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORRIN_ADDRESS_SANITIZER 1
#endif
#endif

namespace quorrin {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) * 1024 * 1024;

// Qt calls this when the last image sharing the pixels goes; deleting the holder runs
// PictureMemoryFree on the block.
void FreePicture(void* info)
{
    delete static_cast<PictureMemory*>(info);
}

#if defined(__linux__) && !defined(QUORRIN_ADDRESS_SANITIZER)
// size bytes, a multiple of kHugePage, at an address aligned to it: a
// mapping one huge page longer, with the slack at both ends unmapped.
std::uint8_t* MapAligned(std::size_t size)
{
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* raw = static_cast<std::uint8_t*>(mapped);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(raw);
    // From an address of 5 MiB the start moves up 1 MiB to 6 MiB, and the other spare 1 MiB is cut
    // off behind. The outer remainder keeps an aligned address where it is.
    auto* start = raw + (kHugePage - address % kHugePage) % kHugePage;
    if (start > raw)
        munmap(raw, std::size_t(start - raw));
    std::uint8_t* end = start + size;
    if (raw + size + kHugePage > end)
        munmap(end, std::size_t(raw + size + kHugePage - end));
#if defined(MADV_HUGEPAGE)
    // This is only a hint: the mapping works with ordinary pages too, so the result is not
    // checked.
    madvise(start, size, MADV_HUGEPAGE);
#endif
    return start;
}
#endif

} // namespace

void PictureMemoryFree::operator()(std::uint8_t* memory) const
{
#if defined(__linux__)
    if (mapped) {
        munmap(memory, mapped);
        return;
    }
#endif
    std::free(memory);
}

PictureMemory AllocatePictureMemory(std::size_t size)
{
    if (size == 0)
        size = 1;
    const bool large = size >= kHugePage;
    const std::size_t alignment = large ? kHugePage : 64;
    // aligned_alloc wants a multiple of the alignment and MapAligned whole huge pages: 100 bytes
    // become 128, and 2 MiB + 1 become 4 MiB.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
#if defined(__linux__) && !defined(QUORRIN_ADDRESS_SANITIZER)
    if (large)
        return PictureMemory(MapAligned(rounded), PictureMemoryFree{rounded});
#endif
    // The address sanitizer build takes everything from the allocator, so
    // that it sees every overrun.
    void* memory = std::aligned_alloc(alignment, rounded);
    if (!memory)
        throw std::bad_alloc();
    return PictureMemory(static_cast<std::uint8_t*>(memory));
}

void ShrinkPictureMemory(PictureMemory& memory, std::size_t size)
{
#if defined(__linux__)
    std::size_t& mapped = memory.get_deleter().mapped;
    const std::size_t kept = std::max(kHugePage, (size + kHugePage - 1) / kHugePage * kHugePage);
    if (mapped > kept && munmap(memory.get() + kept, mapped - kept) == 0)
        mapped = kept;
#else
    Q_UNUSED(memory);
    Q_UNUSED(size);
#endif
}

QImage NewPicture(QSize size, qsizetype bytesPerLine)
{
    if (bytesPerLine == 0)
        bytesPerLine = qsizetype(size.width()) * 4;
    return PictureOver(AllocatePictureMemory(std::size_t(bytesPerLine) * std::size_t(size.height())), size, bytesPerLine);
}

QImage PictureOver(PictureMemory memory, QSize size, qsizetype bytesPerLine)
{
    if (bytesPerLine == 0)
        bytesPerLine = qsizetype(size.width()) * 4;
    auto owned = std::make_unique<PictureMemory>(std::move(memory));
    QImage picture(owned->get(), size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied,
                   FreePicture, owned.get());
    if (picture.isNull())
        throw std::bad_alloc();
    owned.release(); // the picture frees it
    return picture;
}

std::uint8_t* PictureBuffer::Bytes(std::size_t size)
{
    if (capacity_ < size) {
        // The old block goes first, so the two never exist together and its contents are lost.
        // Release also zeroes capacity_, which keeps the buffer consistent if the allocation
        // throws.
        Release();
        memory_ = AllocatePictureMemory(size);
        capacity_ = size;
    }
    return memory_.get();
}

QImage PictureBuffer::Picture(QSize size, qsizetype bytesPerLine)
{
    if (bytesPerLine == 0)
        bytesPerLine = qsizetype(size.width()) * 4;
    // A negative height would turn into a huge unsigned size, so it counts as 0.
    std::uint8_t* memory = Bytes(std::size_t(bytesPerLine) * std::size_t(std::max(0, size.height())));
    QImage picture(memory, size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    // An empty size gives a null picture, which is no failure.
    if (picture.isNull() && !size.isEmpty())
        throw std::bad_alloc();
    return picture;
}

void PictureBuffer::Release()
{
    memory_.reset();
    capacity_ = 0;
}

QImage& CanvasPool::Take(QSize size)
{
    const std::size_t bytes = std::size_t(std::max(0, size.width())) * 4 * std::size_t(std::max(0, size.height()));
    Slot* chosen = nullptr;
    // A free picture of that size; else the free memory that fits it best:
    // the smallest that holds it, or the largest, which then grows.
    for (Slot& slot : slots_) {
        if (!slot.Free())
            continue;
        if (!slot.picture.isNull() && slot.picture.size() == size)
            return slot.picture;
        const std::size_t best = chosen ? chosen->capacity : 0;
        const bool fits = slot.capacity >= bytes;
        if (!chosen || (fits && (best < bytes || slot.capacity < best)) || (!fits && best < bytes && slot.capacity > best))
            chosen = &slot;
    }
    if (!chosen && int(slots_.size()) < kept_)
        chosen = &slots_.emplace_back();
    if (!chosen) {
        // Every picture is held: one is left to its holder with its memory.
        chosen = &slots_[nextLet_ % slots_.size()];
        nextLet_ = (nextLet_ + 1) % slots_.size();
        *chosen = Slot();
    }
    chosen->picture = QImage(); // lets go of the memory when nobody else holds it
    if (chosen->capacity < bytes || chosen->memory.use_count() != 1) {
        chosen->memory.reset(); // the old memory goes before more is taken
        chosen->capacity = 0;
        chosen->memory = std::make_shared<PictureMemory>(AllocatePictureMemory(bytes));
        chosen->capacity = bytes;
    }
    auto owner = std::make_unique<std::shared_ptr<PictureMemory>>(chosen->memory);
    QImage picture(chosen->memory->get(), size.width(), size.height(), qsizetype(size.width()) * 4,
                   QImage::Format_ARGB32_Premultiplied,
                   [](void* memory) { delete static_cast<std::shared_ptr<PictureMemory>*>(memory); }, owner.get());
    if (picture.isNull())
        throw std::bad_alloc();
    owner.release(); // the picture lets go of it
    chosen->picture = picture;
    return chosen->picture;
}

void CanvasPool::ReleaseUnused()
{
    std::erase_if(slots_, [](const Slot& slot) { return slot.Free(); });
    nextLet_ = 0;
}

std::size_t CanvasPool::HeldBytes() const
{
    std::size_t held = 0;
    for (const Slot& slot : slots_)
        held += slot.capacity;
    return held;
}

bool IsOpaque(const QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // One pixel of alpha 0x80 brings the result down to 0x80000000, and the search ends with
        // that row. Pixels are read as 32-bit values with alpha on top, so the picture must be in
        // such a format.
        QRgb all = 0xFF000000u; // the alpha bits every pixel of the row has
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if (all != 0xFF000000u)
            return false;
    }
    return true;
}

QImage ToWorkingFormat(const QImage& image)
{
    QImage working = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A picture that cannot be converted must not pass for an empty one.
    if (working.isNull() && !image.isNull())
        throw std::bad_alloc();
    return working;
}

} // namespace quorrin
