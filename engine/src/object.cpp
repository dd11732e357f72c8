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

void ReleasePool::drain() {
    // Swapping keeps both buffers' capacity, so a steady frame allocates nothing here.
    std::swap(pending_, draining_);
    for (Object* o : draining_) o->release();
    draining_.clear();
}

}  // namespace engine
