// Fixed-size blocks for objects and components (see block_pool.h).
#include "platform/detail/block_pool.h"

#include <new>
#include <thread>

namespace gw::detail {

namespace {
constexpr size_t kSlabAlign = 64;    // a cache line
constexpr size_t kSlabHeader = 64;   // the link to the next slab, padded to keep that alignment
constexpr size_t kFirstSlab = 4096;  // a class used by a handful of objects costs one page
constexpr uint32_t kSlabGrowth = 4;  // then 8, 16, 32 and at most 64 KB a slab
}  // namespace

BlockPool::~BlockPool() {
    while (slabList_) {
        void* next = *static_cast<void**>(slabList_);
        ::operator delete(slabList_, std::align_val_t(kSlabAlign));
        slabList_ = next;
    }
}

void BlockPool::lock() noexcept {
    while (busy_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

void* BlockPool::allocate(size_t size) {
    const size_t block = blockSize(size);
    if (block == 0) return ::operator new(size);
    lock();
    Class& c = classes_[block / kGrain - 1];
    void* p;
    if (FreeBlock* f = c.free) {
        c.free = f->next;
        p = f;
    } else if (char* at = carve(block)) {
        p = at;
    } else {
        try {
            p = refill(c, block);
        } catch (...) {
            unlock();
            throw;
        }
    }
    unlock();
    return p;
}

char* BlockPool::carve(size_t block) {
    char* at = cursor_;
    // Blocks of whole cache lines start on one (slabs are line-aligned), whatever was carved
    // before them: the skipped room (a multiple of the grain) becomes a free block of its size.
    const size_t past = reinterpret_cast<uintptr_t>(at) % kSlabAlign;
    const size_t skip = block % kSlabAlign == 0 && past ? kSlabAlign - past : 0;
    if (size_t(end_ - at) < skip + block) return nullptr;
    if (skip) {
        auto* f = reinterpret_cast<FreeBlock*>(at);
        Class& gap = classes_[skip / kGrain - 1];
        f->next = gap.free;
        gap.free = f;
    }
    cursor_ = at + skip + block;
    return at + skip;
}

void* BlockPool::refill(Class&, size_t block) {
    const size_t bytes = kFirstSlab << (slabs_ < kSlabGrowth ? slabs_ : kSlabGrowth);
    const size_t need = kSlabHeader + (block > bytes - kSlabHeader ? block : bytes - kSlabHeader);
    char* slab = static_cast<char*>(::operator new(need, std::align_val_t(kSlabAlign)));
    *reinterpret_cast<void**>(slab) = slabList_;
    slabList_ = slab;
    slabBytes_ += need;
    ++slabs_;
    char* first = slab + kSlabHeader;
    cursor_ = first + block;
    end_ = slab + need;
    return first;
}

void BlockPool::release(void* p, size_t size) noexcept {
    if (!p) return;
    const size_t block = blockSize(size);
    if (block == 0) return ::operator delete(p);
    lock();
    Class& c = classes_[block / kGrain - 1];
    auto* f = static_cast<FreeBlock*>(p);
    f->next = c.free;
    c.free = f;
    unlock();
}

namespace {
// Constant-initialised and never destroyed: objects held by statics may be freed after every
// other static is gone, and the first object may be made before any static constructor ran.
union PoolHolder {
    BlockPool pool;
    constexpr PoolHolder() : pool() {}
    ~PoolHolder() {}
};
constinit PoolHolder holder;
}  // namespace

BlockPool& objectPool() { return holder.pool; }

void* allocateObject(size_t size) {
    if constexpr (kPooledObjects) return holder.pool.allocate(size);
    else return ::operator new(size);
}

void releaseObject(void* p, size_t size) noexcept {
    if constexpr (kPooledObjects) holder.pool.release(p, size);
    else ::operator delete(p);
}

}  // namespace gw::detail
