/*
 * A label that keeps a translation key apart from the string it shows. setString records the first
 * non-empty string as the key, unless a key is already known, and then shows it. showString sets
 * the engine label and applies the fit rule again. Each font setter applies the font
 * configuration, which shows the string again so that the fit follows the new font. For hot
 * localisation, the language listener holds only a weak pointer to the shared cell self_, which
 * the destructor clears, so a listener that runs late does nothing. relocalise reloads a bitmap
 * font and translates the key.
 */
#include "ml/widgets/Text.h"

#include "ml/resources/Language.h"
#include "ml/xml/Macros.h"
#include "ml/xml/Properties.h"
#include "ml/xml/PropertyHandlers.h"

Text* Text::create() { return finishCreate(new Text()); }

Text* Text::create(const std::string& text) {
    Text* label = create();
    if (label) label->setString(text);
    return label;
}

bool Text::init() {
    if (!Label::init()) return false;
    // Listeners of the language service may outlive a label removed while they run.
    self_ = std::make_shared<Text*>(this);
    applyTrueTypeConfig();
    // hotLocalisation_ starts false, so this call does register the listener.
    setHotLocalisation(true);
    return true;
}

Text::~Text() {
    // The cell is cleared first, so a listener copy that is still running sees null and skips
    // relocalise.
    if (self_) *self_ = nullptr;
    if (hotLocalisation_) {
        if (Language* language = Language::existing()) language->removeListener(listenerId());
    }
}

void Text::setString(const std::string& text) {
    // relocalise passes translated text through here; because keyKnown_ is already set, the key is
    // not replaced by the translation.
    if (!keyKnown_ && !text.empty()) setKey(text);
    showString(text);
}

void Text::showString(const std::string& text) {
    Label::setString(text);
    applyFitRule();
}

void Text::setFitRule(const std::string& rule) {
    fitRule_ = rule;
    applyFitRule();
}

void Text::setTrueTypeFont(const std::string& file) {
    trueTypeFont_ = file;
    applyTrueTypeConfig();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    applyTrueTypeConfig();
}

void Text::setBitmapFont(const std::string& file) {
    setBMFontFilePath(file);
    // Shows the string again so that the layout and the fit rule follow the new font.
    showString(getString());
}

void Text::applyTrueTypeConfig() {
    if (!trueTypeFont_.empty()) setTTFConfig(trueTypeFont_, fontSize_);
    // No TrueType file: a bitmap font stays; otherwise the system font at the size asked for.
    else if (!isBitmapFont()) setSystemFont("", fontSize_);
    showString(getString());
}

void Text::applyFitRule() {
    if (!fitRule_.empty()) xmlLoader::applyStretch(this, fitRule_);
}

void Text::setHotLocalisation(bool on) {
    // Returning on no change avoids adding the listener twice or removing one that was never
    // added.
    if (on == hotLocalisation_) return;
    hotLocalisation_ = on;
    if (on) {
        std::weak_ptr<Text*> self = self_;
        Language::shared().addListener(listenerId(), [self] {
            if (auto alive = self.lock(); alive && *alive) (*alive)->relocalise();
        });
    } else if (Language* language = Language::existing()) {
        language->removeListener(listenerId());
    }
}

void Text::relocalise() {
    if (!keyKnown_) return;
    // Fonts may differ per language (the language folder is a search path).
    if (isBitmapFont()) setBMFontFilePath(getFontFile());
    // The key is macro-expanded, then looked up. setString keeps the key, so the next language
    // change translates from the same key.
    setString(Language::shared().string(xmlLoader::macros::parse(key_)));
}

bool Text::setProperty(int id, const std::string& value) {
    if (id == xmlLoader::kStrech) {
        setFitRule(value);
        return true;
    }
    return NodeExt::setProperty(id, value);
}
