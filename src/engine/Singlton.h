#pragma once
// The one way to keep a process-wide service (the director, the store, the
// language, the tables...): `T` derives from `Singlton<T>` and befriends it.
//
//   shared()          the instance, created on first use; when T has a
//                     `void onCreated()`, it runs once right after, with the
//                     instance already reachable (its load step may use other
//                     services that ask for this one)
//   existing()        the instance or null; creates nothing (for destructors,
//                     listeners leaving late and anything that runs at exit)
//   destroyInstance() deletes it; the next shared() builds and loads anew
//
// Nothing is destroyed by static destructors: the shell tears the services
// down in one documented order at exit (shell/Services.h) and tests call
// destroyInstance() to start clean. A destructor must never call shared() of
// another service (it would build a fresh one while the process winds down):
// it asks existing() and skips what is already gone.
#include <cstdlib>
#include <string>

#include "engine/Log.h"

namespace engine {

template <class T>
class Singlton {
public:
    static T& shared() {
        T*& slot = instanceSlot();
        if (!slot) {
            if (creating()) {
                // A constructor asked for its own service: there is no sane
                // instance to hand out, and recursing would overflow the stack.
                engine::errorLog("service asked for itself while being created");
                std::abort();
            }
            creating() = true;
            T* made = new T();
            creating() = false;
            slot = made;
            if constexpr (requires(T& t) { t.onCreated(); }) made->onCreated();
        }
        return *slot;
    }

    static T* existing() { return instanceSlot(); }

    // The instance stays reachable while its destructor runs (parts it owns
    // may still ask for it on their way out); it is forgotten afterwards.
    static void destroyInstance() {
        T*& slot = instanceSlot();
        delete slot;
        slot = nullptr;
    }

protected:
    Singlton() = default;
    ~Singlton() = default;
    Singlton(const Singlton&) = delete;
    Singlton& operator=(const Singlton&) = delete;

private:
    static T*& instanceSlot() {
        static T* instance = nullptr;
        return instance;
    }
    static bool& creating() {
        static bool flag = false;
        return flag;
    }
};

} // namespace engine
