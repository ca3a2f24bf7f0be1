#pragma once
// What a node gives the callbacks it hands out instead of its raw address:
// each callback keeps a watch on the node's token, and a call made after the
// node is gone (a menu item that outlived its dialog, say) does nothing.
#include <memory>
#include <utility>

namespace engine {

class LifeToken {
public:
    using Watch = std::weak_ptr<const char>;

    LifeToken() = default;
    // A copy is another object with a life of its own.
    LifeToken(const LifeToken&) {}
    LifeToken& operator=(const LifeToken&) { return *this; }

    // Expires when this token is destroyed.
    Watch watch() const {
        if (!alive_) alive_ = std::make_shared<const char>('\0');
        return alive_;
    }

private:
    mutable std::shared_ptr<const char> alive_;
};

// `call`, made to do nothing once the token behind `watch` is gone.
template <class Call>
auto whileAlive(LifeToken::Watch watch, Call call) {
    return [watch = std::move(watch), call = std::move(call)](auto&&... args) {
        if (!watch.expired()) call(std::forward<decltype(args)>(args)...);
    };
}

} // namespace engine
