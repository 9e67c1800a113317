#include "platform/object.h"

// Scene objects and components come from pools of fixed-size blocks, one pool per size rounded
// up to 16 bytes. The objects of a scene then sit side by side in memory instead of scattered
// among strings and vectors, and the frame's walk over thousands of scripts and transforms
// streams through the cache. A freed block is reused by the next object of its size; the memory
// stays with the pools. Like the rest of the scene, this is for the main thread only.
//
// Under AddressSanitizer each object gets its own heap allocation, so that a use after free is
// still caught.

namespace gw {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif
#else
constexpr bool pooled = true;
#endif

constexpr std::size_t granule = 16;
constexpr std::size_t largest = 1024;  // bigger objects go straight to the heap
constexpr std::size_t chunkBytes = 64 * 1024;
constexpr std::size_t lineBytes = 64;
constexpr std::size_t classCount = largest / granule + 1;

struct Pools {
    struct Block {
        Block* next;
    };
    Block* free[classCount] = {};
    char* cursor[classCount] = {};
    char* end[classCount] = {};
};

Pools& pools() {
    static Pools* p = new Pools();  // never freed: objects may be released during static teardown
    return *p;
}

std::size_t sizeClass(std::size_t size) { return (size + granule - 1) / granule; }

}  // namespace

Object::Object() {
    auto cell = std::make_shared<LifeCell>();
    cell->target = this;
    cell_ = cell.get();
    cell_->self = std::move(cell);
}

Object::~Object() {
    cell_->target = nullptr;
    // Moved out first: when no reference shares the cell any more, it goes with this last share.
    std::shared_ptr<LifeCell> last = std::move(cell_->self);
}

void* Object::operator new(std::size_t size) {
    if (!pooled || size > largest) return ::operator new(size);
    Pools& p = pools();
    std::size_t c = sizeClass(size);
    if (Pools::Block* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    std::size_t bytes = c * granule;
    if (std::size_t(p.end[c] - p.cursor[c]) < bytes) {
        // On a cache line: the blocks of a size that is a multiple of it then all start on one, and
        // the hot fields of a type sit where its layout puts them (see transform.h).
        p.cursor[c] = static_cast<char*>(::operator new(chunkBytes, std::align_val_t(lineBytes)));
        p.end[c] = p.cursor[c] + chunkBytes;
    }
    void* out = p.cursor[c];
    p.cursor[c] += bytes;
    return out;
}

void Object::operator delete(void* ptr, std::size_t size) {
    if (!ptr) return;
    if (!pooled || size > largest) {
        ::operator delete(ptr);
        return;
    }
    Pools& p = pools();
    std::size_t c = sizeClass(size);
    auto* b = static_cast<Pools::Block*>(ptr);
    b->next = p.free[c];
    p.free[c] = b;
}

}  // namespace gw
