#include "picture_memory.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorrin {

namespace {

constexpr std::size_t kMiB = std::size_t(1024) * 1024;
constexpr std::size_t kHugePage = 2 * kMiB;

// Freed blocks waiting for a picture of about their size. The address
// sanitizer build keeps none, so that it still sees every use after free.
class KeptBlocks {
public:
    // A kept block of at least size bytes and not much more, or null.
    std::uint8_t* Take(std::size_t size, std::size_t* capacity)
    {
        std::lock_guard lock(mutex_);
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            if (it->capacity >= size && it->capacity - size <= size / 4) {
                std::uint8_t* memory = it->memory;
                *capacity = it->capacity;
                bytes_ -= it->capacity;
                blocks_.erase(it);
                return memory;
            }
        }
        return nullptr;
    }

    // Keeps the block if it fits the limits, else frees it.
    void Give(std::uint8_t* memory, std::size_t capacity)
    {
#if !defined(__SANITIZE_ADDRESS__)
        if (capacity >= kMinBlock && capacity <= kMaxBlock) {
            std::lock_guard lock(mutex_);
            // The oldest go first to make room.
            while (!blocks_.empty() && bytes_ + capacity > kMaxBytes) {
                bytes_ -= blocks_.front().capacity;
                std::free(blocks_.front().memory);
                blocks_.erase(blocks_.begin());
            }
            blocks_.push_back({memory, capacity});
            bytes_ += capacity;
            return;
        }
#endif
        std::free(memory);
    }

    std::size_t Bytes()
    {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    static constexpr std::size_t kMinBlock = kMiB;
    static constexpr std::size_t kMaxBlock = 32 * kMiB;
    static constexpr std::size_t kMaxBytes = 64 * kMiB;

    struct Block {
        std::uint8_t* memory;
        std::size_t capacity;
    };
    std::mutex mutex_;
    std::vector<Block> blocks_;
    std::size_t bytes_ = 0;
};

KeptBlocks& Kept()
{
    static KeptBlocks* kept = new KeptBlocks; // never destroyed: pictures may outlive statics
    return *kept;
}

void FreePicture(void* info)
{
    auto* memory = static_cast<PictureMemory*>(info);
    delete memory;
}

} // namespace

void PictureMemoryFree::operator()(std::uint8_t* memory) const
{
    Kept().Give(memory, capacity);
}

PictureMemory AllocatePictureMemory(std::size_t size)
{
    if (size == 0)
        size = 1;
    const bool large = size >= kHugePage;
    const std::size_t alignment = large ? kHugePage : 64;
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    std::size_t capacity = 0;
    if (std::uint8_t* kept = Kept().Take(rounded, &capacity))
        return PictureMemory(kept, PictureMemoryFree{capacity});
    void* memory = std::aligned_alloc(alignment, rounded);
    if (!memory)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (large)
        madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return PictureMemory(static_cast<std::uint8_t*>(memory), PictureMemoryFree{rounded});
}

QImage NewPicture(QSize size, qsizetype bytesPerLine)
{
    if (bytesPerLine == 0)
        bytesPerLine = qsizetype(size.width()) * 4;
    auto memory = std::make_unique<PictureMemory>(
        AllocatePictureMemory(std::size_t(bytesPerLine) * std::size_t(size.height())));
    QImage picture(memory->get(), size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied,
                   FreePicture, memory.get());
    if (picture.isNull())
        throw std::bad_alloc();
    memory.release();
    return picture;
}

std::size_t KeptPictureMemory()
{
    return Kept().Bytes();
}

} // namespace quorrin
