#include "engine/object.h"

namespace engine {

void Object::release() {
    assert(refs_ > 0 && "release() on an object that has no reference left");
    if (--refs_ == 0) delete this;
}

Object* Object::releaseLater() {
    ReleasePool::shared().add(this);
    return this;
}

ReleasePool& ReleasePool::shared() {
    // Objects still pending at exit are released too, so leak checkers see a clean end.
    struct Owner {
        ReleasePool pool;
        ~Owner() {
            while (pool.size() > 0) pool.drain();
        }
    };
    static Owner owner;
    return owner.pool;
}

void ReleasePool::drain() {
    // Swapping keeps both buffers' capacity, so a steady frame allocates nothing here.
    std::swap(pending_, draining_);
    for (Object* o : draining_) o->release();
    draining_.clear();
}

}  // namespace engine
