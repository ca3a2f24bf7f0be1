#pragma once
// Reference counting for everything the scene graph owns: nodes, actions,
// textures, events. A new object starts with one reference; autorelease()
// hands that reference to the pool, which gives it back at the end of the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Ref {
public:
    Ref();
    Ref(const Ref&) : Ref() {}
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release();
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }
    // A number no other object of this process has had.
    uint32_t getUniqueId() const { return uniqueId_; }

private:
    uint32_t refCount_ = 1;
    uint32_t uniqueId_;
};

// Objects whose creator did not keep them; drained once per frame by the director.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace engine
