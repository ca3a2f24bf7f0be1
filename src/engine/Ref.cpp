#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
uint32_t nextUniqueId = 1;
}

Ref::Ref() : uniqueId_(nextUniqueId++) {}

void Ref::release() {
    assert(refCount_ > 0 && "release of an object that was already freed");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    // Never destroyed: objects still waiting at exit stay reachable instead of
    // being released while other process-wide services are already gone.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease more
    // objects; keep draining until the pool stays empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
