/*
 * Implements three layers of button. MenuItem holds the enabled and selected flags and runs the
 * callback on activate. MenuItemSprite adds up to three image children and, after any change of
 * image, selection or enabled state, leaves only the fitting one visible. MenuItemImage only turns
 * file names or sprite frames into sprites and passes them to MenuItemSprite. Every create follows
 * one pattern: construct, init, delete on failure, otherwise autorelease.
 */
#include "engine/MenuItem.h"

#include "engine/Sprite.h"

namespace engine {

// --- MenuItem ---------------------------------------------------------------

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) { delete item; return nullptr; }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    setAnchorPoint({0.5f, 0.5f});
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item; keep it alive for the call.
    IntrusivePtr<MenuItem> keep(this);
    // The callback is copied before the call, so a setCallback from inside it cannot destroy the
    // function while it runs.
    Callback callback = callback_;
    callback(this);
}

// --- MenuItemSprite -----------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) { delete item; return nullptr; }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(IntrusivePtr<Node>& slot, Node* image, const char* name) {
    // Passing the image already held does nothing, so it is not cleaned up, removed and re-added.
    if (slot.get() == image) return;
    // The old image is removed with cleanup, which stops its actions and schedules.
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (image) {
        // A node taken from another parent is detached without cleanup, so its running actions
        // survive the move.
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        // Zero anchor and zero position put each image's lower-left corner at the item's origin,
        // covering the item's content box.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image, 0, std::string(name));
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, "normal");
    // Only the normal image sets the item's size. A null normal image leaves the previous size in
    // place.
    if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image, "selected"); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image, "disabled"); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_.get();
    // Examples: disabled with no disabled image shows normal. Enabled and selected with no
    // selected image also shows normal. Disabled with a disabled image shows that image even while
    // selected_ is set.
    if (!enabled_ && disabled_) shown = disabled_.get();
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_.get();
    // Images stay children and are only toggled with setVisible, so switching state never adds or
    // removes nodes.
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

// --- MenuItemImage ------------------------------------------------------------

MenuItemImage* MenuItemImage::create() { return create("", "", "", nullptr); }

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithNormalImage(normalFile, selectedFile, disabledFile, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, Callback callback) {
    // An empty file name gives a null image without any load attempt.
    auto load = [](const std::string& file) -> Node* { return file.empty() ? nullptr : Sprite::create(file); };
    return initWithNormalSprite(load(normalFile), load(selectedFile), load(disabledFile), std::move(callback));
}

// Each frame setter builds a new sprite and goes through the same replacement path as the
// constructors, so setting the normal frame also resizes the item.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) { setNormalImage(Sprite::createWithSpriteFrame(frame)); }
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) { setSelectedImage(Sprite::createWithSpriteFrame(frame)); }
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) { setDisabledImage(Sprite::createWithSpriteFrame(frame)); }

} // namespace engine
