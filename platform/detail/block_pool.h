#pragma once
// Fixed-size blocks for the engine's objects and components: slabs carved into size classes of
// 16 bytes each (a block of whole cache lines starting on one), with a free list per class that
// is reused last in first out, so that a new object takes the place of the one just freed and
// objects of one kind stay close together instead of being scattered among the vectors the
// frame grows and frees.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace gw::detail {

class BlockPool {
public:
    static constexpr size_t kGrain = 16;      // every block is aligned to this
    static constexpr size_t kLargest = 1024;  // larger requests go to the global allocator
    static constexpr size_t kClasses = kLargest / kGrain;

    constexpr BlockPool() = default;
    /// Gives every slab back (the engine's own pool is never destroyed: blocks may outlive statics).
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// A block of at least `size` bytes, aligned to kGrain; sizes above kLargest (and 0-byte
    /// requests, as one grain) are served as well.
    void* allocate(size_t size);
    /// Returns a block; `size` is the one it was asked for with.
    void release(void* p, size_t size) noexcept;
    /// The block size a request of `size` gets (0 when it goes to the global allocator).
    static constexpr size_t blockSize(size_t size) {
        return size > kLargest ? 0 : size == 0 ? kGrain : (size + kGrain - 1) / kGrain * kGrain;
    }
    /// Bytes of slabs taken from the global allocator so far.
    size_t slabBytes() const { return slabBytes_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Class {
        FreeBlock* free = nullptr;
        char* cursor = nullptr;  // the uncarved rest of the newest slab
        char* end = nullptr;
        uint32_t slabs = 0;
    };
    /// A block from the rest of the newest slab, or null when it does not fit there.
    char* carve(size_t block);
    void* refill(Class& c, size_t block);
    void lock() noexcept;
    void unlock() noexcept { busy_.clear(std::memory_order_release); }

    Class classes_[kClasses];
    char* cursor_ = nullptr;  // the uncarved rest of the newest slab
    char* end_ = nullptr;
    uint32_t slabs_ = 0;
    void* slabList_ = nullptr;  // every slab, linked through its first word
    size_t slabBytes_ = 0;
    // The engine runs on one thread, but nothing stops a tool or test from building objects on
    // another: an uncontended flag costs next to nothing.
    std::atomic_flag busy_;
};

/// Whether GameObjects and components come from the pool: not under AddressSanitizer, which
/// must see every object as a heap block of its own to catch a use after free.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooledObjects = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooledObjects = false;
#else
inline constexpr bool kPooledObjects = true;
#endif
#else
inline constexpr bool kPooledObjects = true;
#endif

/// The engine's pool of objects and components (made on first use, never destroyed).
BlockPool& objectPool();

/// What the class-specific operators new and delete of GameObject and Component call.
void* allocateObject(size_t size);
void releaseObject(void* p, size_t size) noexcept;

}  // namespace gw::detail
