#pragma once
// The base of everything a weak reference can point at (objects and components). Each carries a
// small shared cell holding its own address; destruction clears the cell, so every Ref that shares
// it reads null from then on and never dangles.
#include <memory>

namespace gw {

class Object {
public:
    Object() : cell_(std::make_shared<Object*>(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *cell_ = nullptr; }

    const std::shared_ptr<Object*>& lifeCell() const { return cell_; }
    bool isDestroyed() const { return destroyed_; }

protected:
    friend class Runtime;
    void markDestroyed() { destroyed_ = true; }

private:
    std::shared_ptr<Object*> cell_;
    bool destroyed_ = false;  // destruction requested; the object still exists until the frame ends
};

}  // namespace gw
