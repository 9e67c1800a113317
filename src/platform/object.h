#pragma once
// The base of everything a weak reference can point at (objects and components). Each carries a
// small shared cell holding its own address; destruction clears the cell, so every Ref that shares
// it reads null from then on and never dangles.
//
// The object keeps its cell alive through the cell itself (one pointer here instead of a whole
// shared_ptr): every scene object and component pays for this field, and the frame walks
// thousands of them.
#include <cstddef>
#include <memory>
#include <new>

namespace gw {

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Objects come from pools by size (object.cpp): the frame walks thousands of scripts and
    // transforms, and packed together they stay in cache.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) {
        ::operator delete(p, size, align);
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    // Shares the cell: it reads this object's address until the object is destroyed, then null.
    std::shared_ptr<Object*> lifeCell() const { return {cell_->self, &cell_->target}; }
    bool isDestroyed() const { return destroyed_; }

protected:
    friend class Runtime;
    void markDestroyed() { destroyed_ = true; }

private:
    struct LifeCell {
        Object* target;
        std::shared_ptr<LifeCell> self;  // the object's own share, given up when it is destroyed
    };
    LifeCell* cell_;
    bool destroyed_ = false;  // destruction requested; the object still exists until the frame ends
};

}  // namespace gw
