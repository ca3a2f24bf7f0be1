#pragma once
// The game's button: three images (normal, selected, disabled) made by the
// image service, a label fitted into each image, a click sound, a press
// effect, an optional delay between the press and the action, and event
// lists ("selected", "unselected", "activated") that descriptions fill.
#include <string>

#include "engine/MenuItem.h"
#include "ml/resources/ListenerList.h"
#include "ml/xml/NodeExt.h"

class Text;

class mlMenuItem : public engine::MenuItemSprite, public NodeExt {
public:
    static constexpr int kScaleEffectTag = 291;
    static constexpr const char* kDefaultSound = "##sound_button##";
    static constexpr int kFontSizeUnset = -1;

    static mlMenuItem* create();
    static mlMenuItem* create(const std::string& normalImage, const std::string& selectedImage,
                              const std::string& disabledImage, const std::string& font, const std::string& text,
                              const MenuCallback& callback);

    // Touches count over the normal image when there is one.
    engine::Rect rect() const override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Keeps the caller's callback; the engine item gets one that plays the sound,
    // runs the callback (after the press delay) and fires "activated".
    void setCallback(Callback callback) override;

    virtual void setOnSelectedCallback(MenuCallback callback) { onSelected_ = std::move(callback); }
    virtual const std::string& getImageNormal() const { return imageNormal_; }
    virtual const std::string& getImageSelected() const { return imageSelected_; }
    virtual const std::string& getImageDisabled() const { return imageDisabled_; }
    virtual float getDelayOnActivate() const { return delayOnActivate_; }
    virtual void setDelayOnActivate(float seconds) { delayOnActivate_ = seconds; }
    virtual Text* getLabelNormal() const;
    virtual void setLabelNormal(Text* label);
    virtual Text* getLabelSelected() const;
    virtual void setLabelSelected(Text* label);
    virtual Text* getLabelDisabled() const;
    virtual void setLabelDisabled(Text* label);

    // By image-service name (atlas frame, else file); the same name again does nothing.
    // A new normal image takes over everything that was added to the old one.
    void setImageNormal(const std::string& name);
    void setImageSelected(const std::string& name);
    void setImageDisabled(const std::string& name);

    // Each rebuilds the labels.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setFont(const std::string& bitmapFont);
    void setTrueTypeFont(const std::string& file);
    void setFontSize(int size);

    // Played on activation (macro-expanded by the audio service); empty plays nothing.
    void setSound(const std::string& name) { sound_ = name; }
    const std::string& getSound() const { return sound_; }
    void setScaleEffect(bool on) { scaleEffect_ = on; }
    bool isScaleEffect() const { return scaleEffect_; }

    ListenerList<mlMenuItem*>& selectedListeners() { return selectedListeners_; }
    ListenerList<mlMenuItem*>& unselectedListeners() { return unselectedListeners_; }
    ListenerList<mlMenuItem*>& activatedListeners() { return activatedListeners_; }

    engine::Node* as_node_pointer() override { return this; }
    // Adds "onselected" (a callback text, resolved like "callback").
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;

protected:
    mlMenuItem() = default;
    bool initWithImages(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage,
              const std::string& font, const std::string& text, const MenuCallback& callback);

private:
    void activated();
    void runScaleEffect(float scale, float duration);
    // Every image centred on the normal image's middle.
    void layoutImages();
    void rebuildLabels();
    static Text* labelOf(engine::Node* image);
    static void replaceLabel(engine::Node* image, Text* label);

    std::string imageNormal_, imageSelected_, imageDisabled_;
    std::string font_, trueTypeFont_, text_;
    int fontSize_ = kFontSizeUnset;
    std::string sound_ = kDefaultSound;
    bool scaleEffect_ = true;
    float delayOnActivate_ = 0;
    MenuCallback userCallback_, onSelected_;
    ListenerList<mlMenuItem*> selectedListeners_, unselectedListeners_, activatedListeners_;
};
