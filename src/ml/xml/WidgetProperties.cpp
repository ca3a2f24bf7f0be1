/*
 * Applies the description properties and child elements that only certain widget classes
 * understand. applyWidgetProperty picks a handler by the node's dynamic type, in the order Text,
 * mlMenuItem, ScrollMenu, Panel, ProgressTimer, ParticleSystem, and returns false for any id that
 * class does not take. handleContainerElement reads a ScrollMenu's "items" and
 * "children_nonscissor" elements, reusing named items or building new ones and filling each
 * through fill_node. Texts pass through Language and macros::parse before they reach a widget.
 */
#include "ml/xml/PropertyHandlers.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ParallaxNode.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "ml/resources/Language.h"
#include "ml/widgets/Panel.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/widgets/Text.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/ImageLookup.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/Properties.h"
#include "ml/xml/Values.h"

namespace xmlLoader {
namespace {
using xmlvalues::toBool;

// An atlas frame that imageFrame knows is preferred; otherwise the name is treated as a file for
// Sprite::create.
engine::Sprite* spriteOfImage(const std::string& image) {
    if (engine::SpriteFrame* frame = imageFrame(image)) return engine::Sprite::createWithSpriteFrame(frame);
    return engine::Sprite::create(image);
}

// Texts of descriptions are keys: expanded, localised, expanded again.
std::string localised(const std::string& value) { return macros::parse(Language::shared().string(value)); }

bool applyTextProperty(Text* text, int id, const std::string& value) {
    switch (id) {
        case kText:
            // The untranslated key is kept on the widget, while the shown string is its localised
            // and re-expanded form.
            text->setKey(value);
            text->setString(localised(value));
            return true;
        case kFont: text->setBitmapFont(value); return true;
        case kFontTTF: text->setTrueTypeFont(value); return true;
        case kFontSize:
            // A value that propertyFontSize rejects leaves the size unchanged, but the id still
            // counts as handled (true). The other parsed cases below follow the same rule.
            if (int v; propertyFontSize(value, v)) text->setFontSize(static_cast<float>(v));
            return true;
        case kTextWidth:
            if (float v; propertyReal(value, "textwidth", v)) {
                text->setMaxLineWidth(v);
                text->setFitRule(text->getFitRule());  // the wrapped text fits again
            }
            return true;
        case kTextAlign:
            // Any value other than "center" or "right", including an empty one, means left.
            text->setAlignment(value == "center" ? engine::TextHAlignment::Center
                               : value == "right" ? engine::TextHAlignment::Right
                                                  : engine::TextHAlignment::Left);
            return true;
        case kHotLocalisation: text->setHotLocalisation(toBool(value)); return true;
        default: return false;
    }
}

bool applyMenuItemProperty(mlMenuItem* item, int id, const std::string& value) {
    switch (id) {
        case kImageN: item->setImageNormal(value); return true;
        case kImageS: item->setImageSelected(value); return true;
        case kImageD: item->setImageDisabled(value); return true;
        // Unlike Text, the menu item receives only the localised string; no key is kept.
        case kText: item->setText(localised(value)); return true;
        case kFont: item->setFont(value); return true;
        case kFontTTF: item->setTrueTypeFont(value); return true;
        case kFontSize: if (int v; propertyFontSize(value, v)) item->setFontSize(v); return true;
        case kScaleEffect: item->setScaleEffect(toBool(value)); return true;
        case kSound: item->setSound(value); return true;
        case kDelayOnActivate:
            if (float v; propertyReal(value, "delayonactivate", v)) item->setDelayOnActivate(v);
            return true;
        default: return false;
    }
}

bool applyScrollMenuProperty(ScrollMenu* menu, int id, const std::string& value) {
    switch (id) {
        case kEnabled: menu->setEnabled(toBool(value)); return true;
        // If the value does not parse, the column count is unchanged and the id is still handled.
        case kCols: if (int v; propertyInteger(value, "cols", v)) menu->setAlignedColumns(v); return true;
        case kAlignStartPos: menu->setAlignStartPosition(xmlvalues::toPoint(value)); return true;
        case kGridSize: menu->setGridSize(xmlvalues::toSize(value)); return true;
        case kScissorRect: menu->setScissorRect(xmlvalues::toRect(value)); return true;
        case kScissorEnabled: menu->setScissorEnabled(toBool(value)); return true;
        case kScrollEnabled: menu->setScrollEnabled(toBool(value)); return true;
        case kAllowScrollByX: menu->setAllowScrollByX(toBool(value)); return true;
        case kAllowScrollByY: menu->setAllowScrollByY(toBool(value)); return true;
        default: return false;
    }
}

// A missing attribute gives an empty value, which macros::parse then expands.
std::string expandedAttribute(const pugi::xml_node& element, const char* name) {
    return macros::parse(element.attribute(name).value());
}

// Each element (any tag) names an item of the menu or describes a new one.
void loadMenuItems(ScrollMenu* menu, const pugi::xml_node& items) {
    // Non-element children such as comments and text are skipped. Any tag name is accepted.
    for (auto element : items.children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string name = expandedAttribute(element, "name");
        // Unnamed items are always new: they must not all find the first unnamed one.
        engine::IntrusivePtr<engine::MenuItem> item = name.empty() ? nullptr : menu->getItemByName(name);
        if (!item) {
            // New items take their images, font and text straight from the attributes at creation,
            // without localisation. Every item, whether found or new, then goes through fill_node.
            item = mlMenuItem::create(expandedAttribute(element, "imageN"), expandedAttribute(element, "imageS"),
                                      expandedAttribute(element, "imageD"), expandedAttribute(element, "font"),
                                      expandedAttribute(element, "text"), nullptr);
            menu->addItem(item.get());
        }
        fill_node(item.get(), element, false);
    }
    // Realigns once, after all items are added, using the column count currently set on the menu,
    // for instance by an earlier "cols" property.
    menu->align(menu->getAlignedColumns());
}

void loadUnclippedChildren(ScrollMenu* menu, const pugi::xml_node& children) {
    // Only "node" children are read, and any that getorbuild_node cannot give are skipped.
    for (auto element : children.children("node")) {
        bool fromTemplate = false;
        engine::IntrusivePtr<engine::Node> child = getorbuild_node(menu, element, fromTemplate);
        if (!child) continue;
        fill_node(child.get(), element, fromTemplate);
        // Only children without a parent are added here, outside the scissor clipping and with
        // their own z order. A child that is already attached stays where it is.
        if (!child->getParent()) menu->addChildNonScissor(child.get(), child->getLocalZOrder());
    }
}
}

bool applyWidgetProperty(engine::Node* node, int id, const std::string& value) {
    // The first matching cast wins, so a node that is a Text never reaches the later branches.
    if (auto* text = dynamic_cast<Text*>(node)) return applyTextProperty(text, id, value);
    if (auto* item = dynamic_cast<mlMenuItem*>(node)) return applyMenuItemProperty(item, id, value);
    if (auto* menu = dynamic_cast<ScrollMenu*>(node)) return applyScrollMenuProperty(menu, id, value);
    if (auto* panel = dynamic_cast<Panel*>(node)) {
        if (id == kFolder) {
            panel->setFolder(value);
            return true;
        }
        // A Panel takes only kFolder. Any other id returns false here without trying the
        // ProgressTimer or particle branches.
        return false;
    }
    if (auto* progress = dynamic_cast<engine::ProgressTimer*>(node)) {
        switch (id) {
            case kMidpoint: progress->setMidpoint(xmlvalues::toPoint(value)); return true;
            case kPercent: if (float v; propertyReal(value, "percent", v)) progress->setPercentage(v); return true;
            case kBarRate: progress->setBarChangeRate(xmlvalues::toPoint(value)); return true;
            case kProgressType:
                // Any value other than "bar" gives a radial timer.
                progress->setType(value == "bar" ? engine::ProgressTimer::Type::Bar : engine::ProgressTimer::Type::Radial);
                return true;
            // Unmatched ids fall through to the particle check and then to false.
            default: break;
        }
    }
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node)) {
        if (id == kResource) {
            // true is returned whatever initWithFile reports.
            particles->initWithFile(value);
            return true;
        }
    }
    return false;
}

bool applyWidgetImage(engine::Node* node, const std::string& image) {
    // Only a ProgressTimer takes an image here. It returns true even when no sprite could be made,
    // and then its sprite is left as it was.
    if (auto* progress = dynamic_cast<engine::ProgressTimer*>(node)) {
        if (engine::Sprite* sprite = spriteOfImage(image)) progress->setSprite(sprite);
        return true;
    }
    return false;
}

bool isParallax(engine::Node* node) { return dynamic_cast<engine::ParallaxNode*>(node) != nullptr; }

// On a non-parallax node, ratio and offset are dropped and the child is added with its z order
// only.
void addParallaxChild(engine::Node* parallax, engine::Node* child, const engine::Vec2& ratio, const engine::Vec2& offset) {
    if (auto* p = dynamic_cast<engine::ParallaxNode*>(parallax)) p->addChild(child, child->getLocalZOrder(), ratio, offset);
    else parallax->addChild(child, child->getLocalZOrder());
}

// Only a ScrollMenu has container elements; any other node or tag gives false.
bool handleContainerElement(engine::Node* node, const std::string& tag, const pugi::xml_node& element) {
    auto* menu = dynamic_cast<ScrollMenu*>(node);
    if (!menu) return false;
    if (tag == "items") {
        loadMenuItems(menu, element);
        return true;
    }
    if (tag == "children_nonscissor") {
        loadUnclippedChildren(menu, element);
        return true;
    }
    return false;
}

} // namespace xmlLoader
