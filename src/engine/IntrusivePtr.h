/*
 * Holds a counted reference to an object with retain() and release(). Each pointer that holds an
 * object has retained it once and releases it when it lets go, whether by reset, assignment or
 * destruction. Moves hand the reference over without touching the count.
 */
#pragma once
// A shared reference over Ref objects: retains on copy, releases on reset.
#include <cstddef>
#include <utility>

namespace engine {

template <class T>
class IntrusivePtr {
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* object) : ptr_(object) { if (ptr_) ptr_->retain(); }
    IntrusivePtr(const IntrusivePtr& other) : IntrusivePtr(other.ptr_) {}
    IntrusivePtr(IntrusivePtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    IntrusivePtr(const IntrusivePtr<U>& other) : IntrusivePtr(other.get()) {}
    ~IntrusivePtr() { if (ptr_) ptr_->release(); }

    IntrusivePtr& operator=(const IntrusivePtr& other) { reset(other.ptr_); return *this; }
    IntrusivePtr& operator=(IntrusivePtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(ptr_, std::exchange(other.ptr_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    IntrusivePtr& operator=(T* object) { reset(object); return *this; }

    void reset(T* object = nullptr) {
        // The new object is retained before the old one is released, so resetting to the object
        // already held never lets its count reach zero in between.
        if (object) object->retain();
        T* old = std::exchange(ptr_, object);
        if (old) old->release();
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    operator T*() const { return ptr_; }

private:
    T* ptr_ = nullptr;
};

template <class T, class U>
IntrusivePtr<T> dynamic_pointer_cast(const IntrusivePtr<U>& p) {
    // A failed cast gives an empty pointer; a successful one retains the object again, so the
    // source and the result each hold a reference.
    return IntrusivePtr<T>(dynamic_cast<T*>(p.get()));
}

} // namespace engine
