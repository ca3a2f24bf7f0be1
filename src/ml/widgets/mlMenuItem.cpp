/*
 * A menu item built on the engine's sprite item, with named images for the normal, selected and
 * disabled states, each carrying a Text child named "text". The image, text and font setters all
 * end in rebuildLabels, which creates any missing labels, gives them a default fit rule, applies
 * the font, centres them and sets the text. Selection runs a scale effect unless a described event
 * handles it. The engine's callback is wrapped so that activation always passes through
 * activated(), which plays the sound, runs the user callback (optionally delayed) and then fires
 * the event and the listeners.
 */
#include "ml/widgets/mlMenuItem.h"

#include <cmath>
#include <sstream>

#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Sprite.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/ImageManager.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Macros.h"

using engine::IntrusivePtr;
using engine::Node;

namespace {
// labelOf and replaceLabel find each state's label under this child name.
const char* const kLabelName = "text";

// A label with no fit rule of its own fits inside 70% by 80% of its image.
std::string defaultFitRule(const engine::Size& image) {
    std::ostringstream rule;
    // e.g. a 200x100 image gives "140x80:min".
    rule << image.width * 0.7f << 'x' << image.height * 0.8f << ":min";
    return rule.str();
}

engine::Sprite* imageSprite(const std::string& name) {
    // An empty name means "no image"; the image service logs names it cannot find.
    return name.empty() ? nullptr : ImageManager::shared().sprite(name);
}

void centreOn(Node* child, Node* image) {
    const engine::Size& size = image->getContentSize();
    child->setPosition(size.width / 2, size.height / 2);
}
}

mlMenuItem* mlMenuItem::create() { return create("", "", "", "", "", nullptr); }

mlMenuItem* mlMenuItem::create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage, const std::string& font, const std::string& text,
                               const MenuCallback& callback) {
    auto* item = new mlMenuItem();
    if (!item->initWithImages(normalImage, selectedImage, disabledImage, font, text, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool mlMenuItem::initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                const std::string& disabledImage, const std::string& font, const std::string& text,
                                const MenuCallback& callback) {
    // The base starts with no sprites; the setters below add the images and then the labels on
    // them.
    if (!initWithNormalSprite(nullptr, nullptr, nullptr, nullptr)) return false;
    setCallback(callback);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setImageNormal(normalImage);
    setImageSelected(selectedImage);
    setImageDisabled(disabledImage);
    setFont(font);
    setText(text);
    return true;
}

// --- images ---------------------------------------------------------------------

void mlMenuItem::setImageNormal(const std::string& name) {
    if (name == imageNormal_) return;
    imageNormal_ = name;
    engine::Sprite* image = imageSprite(name);
    Node* old = getNormalImage();
    if (image && old) {
        // Labels, icons and badges put on the button stay on it.
        auto children = old->getChildren();
        for (auto& child : children) {
            // Holds a reference so that the child is not freed between leaving the old image and
            // joining the new one.
            IntrusivePtr<Node> keep(child);
            child->removeFromParentAndCleanup(false);
            image->addChild(child.get(), child->getLocalZOrder());
        }
    }
    // After the swap, the images are laid out again and the moved label is centred on the new
    // image's size.
    setNormalImage(image);
    layoutImages();
    if (image) {
        if (Text* label = labelOf(image)) centreOn(label, image);
    }
    rebuildLabels();
}

void mlMenuItem::setImageSelected(const std::string& name) {
    if (name == imageSelected_) return;
    imageSelected_ = name;
    setSelectedImage(imageSprite(name));
    layoutImages();
    rebuildLabels();
}

void mlMenuItem::setImageDisabled(const std::string& name) {
    if (name == imageDisabled_) return;
    imageDisabled_ = name;
    setDisabledImage(imageSprite(name));
    layoutImages();
    rebuildLabels();
}

void mlMenuItem::layoutImages() {
    Node* normal = getNormalImage();
    // All three images are centred on the normal image's centre; with no normal image, they are
    // placed at the origin.
    const engine::Size size = normal ? normal->getContentSize() : engine::Size();
    for (Node* image : {normal, getSelectedImage(), getDisabledImage()}) {
        if (!image) continue;
        image->setAnchorPoint({0.5f, 0.5f});
        image->setPosition(size.width / 2, size.height / 2);
        image->setCascadeColorEnabled(true);
        image->setCascadeOpacityEnabled(true);
    }
}

engine::Rect mlMenuItem::rect() const {
    Node* normal = getNormalImage();
    // Example: image 100x40, scale 2, anchor (0.5,0), position (300,200) gives a 200x80 rect at
    // (200,200). abs keeps the size positive for flipped items.
    if (!normal) return MenuItemSprite::rect();
    // Where the image is drawn: the item's own anchor ("center") and scale place it
    // (a map flag stands on its foot, a scaled button is larger than its picture).
    const engine::Size size(normal->getContentSize().width * std::abs(getScaleX()),
                            normal->getContentSize().height * std::abs(getScaleY()));
    const engine::Vec2& anchor = getAnchorPoint();
    const engine::Vec2& position = getPosition();
    return engine::Rect(position.x - size.width * anchor.x, position.y - size.height * anchor.y, size.width,
                        size.height);
}

// --- labels -----------------------------------------------------------------------

Text* mlMenuItem::labelOf(Node* image) {
    return image ? dynamic_cast<Text*>(image->getChildByName(kLabelName)) : nullptr;
}

// Giving the current label is a no-op, and a null label only removes the old one. A new label is
// detached from its previous parent and added under the label name so that labelOf finds it.
void mlMenuItem::replaceLabel(Node* image, Text* label) {
    if (!image) return;
    Text* old = labelOf(image);
    if (old == label) return;
    if (old) image->removeChild(old, true);
    if (label) {
        label->removeFromParentAndCleanup(false);
        image->addChild(label, label->getLocalZOrder(), std::string(kLabelName));
    }
}

Text* mlMenuItem::getLabelNormal() const { return labelOf(getNormalImage()); }
Text* mlMenuItem::getLabelSelected() const { return labelOf(getSelectedImage()); }
Text* mlMenuItem::getLabelDisabled() const { return labelOf(getDisabledImage()); }
void mlMenuItem::setLabelNormal(Text* label) { replaceLabel(getNormalImage(), label); }
void mlMenuItem::setLabelSelected(Text* label) { replaceLabel(getSelectedImage(), label); }
void mlMenuItem::setLabelDisabled(Text* label) { replaceLabel(getDisabledImage(), label); }

void mlMenuItem::setText(const std::string& text) {
    text_ = text;
    rebuildLabels();
}

void mlMenuItem::setFont(const std::string& bitmapFont) {
    font_ = bitmapFont;
    rebuildLabels();
}

void mlMenuItem::setTrueTypeFont(const std::string& file) {
    trueTypeFont_ = file;
    rebuildLabels();
}

void mlMenuItem::setFontSize(int size) {
    // Only the font size skips an unchanged value; the other setters always rebuild.
    if (size == fontSize_) return;
    fontSize_ = size;
    rebuildLabels();
}

void mlMenuItem::rebuildLabels() {
    for (Node* image : {getNormalImage(), getSelectedImage(), getDisabledImage()}) {
        if (!image) continue;
        Text* label = labelOf(image);
        if (!label) {
            label = Text::create();
            image->addChild(label, label->getLocalZOrder(), std::string(kLabelName));
            label->setCascadeColorEnabled(true);
            label->setCascadeOpacityEnabled(true);
        }
        // A label's own fit rule is kept; only a label without one gets the default.
        if (label->getFitRule().empty()) label->setFitRule(defaultFitRule(image->getContentSize()));
        // A bitmap font wins. TrueType applies only when there is no bitmap font and a size has
        // been set.
        if (!font_.empty()) {
            label->setBitmapFont(font_);
        } else if (!trueTypeFont_.empty() && fontSize_ != kFontSizeUnset) {
            label->setTrueTypeFont(trueTypeFont_);
            label->setFontSize(static_cast<float>(fontSize_));
        }
        // A label at the origin is treated as unplaced and centred, so a label deliberately put at
        // (0,0) is moved.
        if (label->getPosition() == engine::Vec2()) centreOn(label, image);
        // The item's text is already localised: a language change keeps the current one.
        label->setKey(text_);
        label->setString(text_);
        // An empty text hides the label.
        label->setVisible(!text_.empty());
    }
}

// --- states -----------------------------------------------------------------------

void mlMenuItem::runScaleEffect(float scale, float duration) {
    for (Node* image : {getNormalImage(), getSelectedImage()}) {
        if (!image) continue;
        // The tag lets a quick press-and-release stop the earlier scale before starting the new
        // one.
        image->stopAllActionsByTag(kScaleEffectTag);
        engine::Action* action = engine::EaseIn::create(engine::ScaleTo::create(duration, scale), 2);
        action->setTag(kScaleEffectTag);
        image->runAction(action);
    }
}

void mlMenuItem::selected() {
    MenuItemSprite::selected();
    // A described event that runs replaces the default effect: selecting shrinks to 0.8 over 0.3
    // s, and unselecting goes back to 1.0 over 0.2 s.
    if (!runEvent("selected") && scaleEffect_) runScaleEffect(0.8f, 0.3f);
    if (onSelected_) onSelected_(this);
    selectedListeners_.fire(this);
}

void mlMenuItem::unselected() {
    MenuItemSprite::unselected();
    if (!runEvent("unselected") && scaleEffect_) runScaleEffect(1.0f, 0.2f);
    unselectedListeners_.fire(this);
}

void mlMenuItem::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    MenuItemSprite::setEnabled(enabled);
}

void mlMenuItem::setCallback(Callback callback) {
    userCallback_ = std::move(callback);
    // The user callback is stored apart, and the engine always calls activated() instead.
    MenuItemSprite::setCallback([this](engine::Ref*) { activated(); });
}

void mlMenuItem::activated() {
    // Keeps the item alive while the callback or listeners may remove it.
    IntrusivePtr<mlMenuItem> keep(this);
    if (!sound_.empty()) AudioEngine::shared().playEffect(sound_, false);
    if (userCallback_) {
        if (delayOnActivate_ > 0) {
            MenuCallback callback = userCallback_;
            // The callback copy is captured, so replacing the callback before the delay ends does
            // not change which one runs.
            runAction(engine::Sequence::create(engine::DelayTime::create(delayOnActivate_),
                                               engine::CallFunc::create([this, callback] { callback(this); })));
        } else {
            MenuCallback callback = userCallback_;  // the callback may replace itself
            callback(this);
        }
    }
    // The event and the listeners fire right away, even when the callback is delayed.
    runEvent("activated");
    activatedListeners_.fire(this);
}

bool mlMenuItem::setProperty(const std::string& name, const std::string& value) {
    if (name == "onselected") {
        // The value is macro-expanded and then resolved into a callback.
        setOnSelectedCallback(xmlLoader::resolveCallback(xmlLoader::macros::parse(value)));
        return true;
    }
    return NodeExt::setProperty(name, value);
}
