#pragma once
// Makes objects by the short type names that descriptions use: the `type` of
// a node element and the tag of an event element.
#include <functional>
#include <map>
#include <string>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Singlton.h"

class EventBase;

class Factory : public engine::Singlton<Factory> {
public:
    // A creator of one class.
    class IObject : public engine::Ref {
    public:
        virtual engine::IntrusivePtr<engine::Ref> build() = 0;
    };

    // Uses T::create().
    template <class T>
    class Object : public IObject {
    public:
        engine::IntrusivePtr<engine::Ref> build() override { return engine::IntrusivePtr<engine::Ref>(T::create()); }
    };

    // Uses T::create(nullptr) for classes whose create takes one pointer.
    template <class T>
    class ObjectPointer : public IObject {
    public:
        engine::IntrusivePtr<engine::Ref> build() override { return engine::IntrusivePtr<engine::Ref>(T::create(nullptr)); }
    };

    // Uses a function (for classes whose create wants arguments).
    class Function : public IObject {
    public:
        explicit Function(std::function<engine::IntrusivePtr<engine::Ref>()> make) : make_(std::move(make)) {}
        engine::IntrusivePtr<engine::Ref> build() override { return make_(); }

    private:
        std::function<engine::IntrusivePtr<engine::Ref>()> make_;
    };

    template <class T>
    void registerType(const std::string& name) { registerCreator(name, new Object<T>()); }
    template <class T>
    void registerTypePointer(const std::string& name) { registerCreator(name, new ObjectPointer<T>()); }
    // Stores a creator under a name, replacing any earlier one. Takes the creator's first reference.
    void registerCreator(const std::string& name, IObject* creator);
    bool isRegistered(const std::string& name) const { return creators_.count(name) != 0; }

    // A new object, or empty (logged) when the name is not registered.
    engine::IntrusivePtr<engine::Ref> build(const std::string& name);
    // The same when it is a node; anything else is dropped silently.
    engine::IntrusivePtr<engine::Node> buildNode(const std::string& name);
    // The same when it is an event.
    engine::IntrusivePtr<EventBase> buildEvent(const std::string& name);

private:
    friend class engine::Singlton<Factory>;
    Factory();
    std::map<std::string, engine::IntrusivePtr<IObject>> creators_;
};
