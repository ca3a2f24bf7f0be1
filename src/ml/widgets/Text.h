#pragma once
// The game's label: an engine label with the description mixin. It fits
// itself into a box every time its string changes, takes TrueType or bitmap
// fonts from descriptions, and translates its remembered key again whenever
// the language changes.
#include <memory>
#include <string>

#include "engine/Label.h"
#include "ml/xml/NodeExt.h"

class Text : public engine::Label, public NodeExt {
public:
    static constexpr float kDefaultFontSize = 50;

    static Text* create();
    static Text* create(const std::string& text);
    ~Text() override;

    // Remembers the first string as the key (unless one is known), shows it, fits it.
    void setString(const std::string& text);
    // The text as written in the description (or the first string set in code).
    const std::string& getKey() const { return key_; }
    void setKey(const std::string& key) {
        key_ = key;
        keyKnown_ = true;
    }

    // A `strech` text ("size:mode[limits]"); empty means no fitting.
    virtual const std::string& getFitRule() const { return fitRule_; }
    virtual void setFitRule(const std::string& rule);
    virtual const std::string& getTrueTypeFont() const { return trueTypeFont_; }
    virtual void setTrueTypeFont(const std::string& file);
    // The size asked for (50 unless set); the engine label's own reads 0 for bitmap fonts.
    virtual float getFontSize() const { return fontSize_; }
    virtual void setFontSize(float size);
    void setBitmapFont(const std::string& file);

    bool isHotLocalisation() const { return hotLocalisation_; }
    void setHotLocalisation(bool on);

    engine::Node* as_node_pointer() override { return this; }
    // Keeps `strech` so it applies again on every string change.
    bool setProperty(int id, const std::string& value) override;
    using NodeExt::setProperty;

protected:
    Text() = default;
    bool init() override;

private:
    // Shows a string without touching the key.
    void showString(const std::string& text);
    void applyTrueTypeConfig();
    void applyFitRule();
    void relocalise();
    int listenerId() const { return static_cast<int>(getUniqueId()); }

    std::string key_;
    bool keyKnown_ = false;
    std::string fitRule_;
    std::string trueTypeFont_;
    float fontSize_ = kDefaultFontSize;
    bool hotLocalisation_ = false;
    // Cleared on destruction; the language listener checks it before calling in.
    std::shared_ptr<Text*> self_;
};
