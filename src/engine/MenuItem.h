#pragma once
// Buttons held by a Menu: an enabled flag, a selected (pressed) state and a
// callback run when a press is released over the item.
#include <functional>
#include <string>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

namespace engine {

class SpriteFrame;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    static MenuItem* create(Callback callback = nullptr);

    // The area a touch must fall in, in the parent's space.
    virtual Rect rect() const { return getBoundingBox(); }

    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }

    // Calls the callback with this item, when enabled.
    virtual void activate();

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    virtual void setCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getCallback() const { return callback_; }

protected:
    MenuItem() = default;
    bool initWithCallback(Callback callback);

    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing one of three nodes (usually sprites) as children: the normal
// one, the selected one while pressed, the disabled one while disabled. A
// missing selected or disabled node falls back to the normal one.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }

    // The item takes the size of its normal image.
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);
    // Shows the one image that fits the current state.
    void updateImagesVisibility();

private:
    void replaceImage(IntrusivePtr<Node>& slot, Node* image, const char* name);

    IntrusivePtr<Node> normal_, selectedImage_, disabled_;
};

// A sprite item made from image files (or sprite frames). A file that cannot
// be loaded leaves that image empty; the texture cache logs the name.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile = "", Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, Callback callback) {
        return create(normalFile, selectedFile, "", std::move(callback));
    }

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;
    bool initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                             const std::string& disabledFile, Callback callback);
};

} // namespace engine
