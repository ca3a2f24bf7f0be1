/*
 * Builds the preview layers for art files, picking the kind by file extension. An atlas becomes a
 * scrollable grid of its frames in name order: a background, a title and one cell per frame are
 * placed in a scroller node, which drag and wheel listeners move between clamped limits. A sound
 * is played at once, and its layer plays it again on a click or a key. Both builders first drop
 * the cached copy of the file, so that a changed file is read again.
 */
#include "shell/AssetPreview.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace shell {
namespace {
// Frames larger than this are scaled down to fit a square of this side inside each cell.
constexpr float kCell = 96;        // the largest side a frame is shown at
constexpr float kCellWidth = 120;
constexpr float kCellHeight = 132; // the frame and two lines of its name
constexpr float kMargin = 16;
constexpr float kNameSize = 11;

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Expects a path ending in ".plist" and replaces those six characters, so "images/towers.plist"
// gives "images/towers.png".
std::string pictureOf(const std::string& plist) { return plist.substr(0, plist.size() - 6) + ".png"; }

// With a width, the text wraps inside it, is centred and hangs from its top middle; without one,
// it stays on one line and hangs from its top left.
engine::Label* caption(const std::string& text, float size, float width = 0) {
    engine::Label* label = engine::Label::createWithSystemFont(text, "", size, engine::Size(width, 0),
                                                               width > 0 ? engine::TextHAlignment::Center
                                                                         : engine::TextHAlignment::Left);
    label->setAnchorPoint(engine::Vec2(width > 0 ? 0.5f : 0.0f, 1));
    return label;
}
}

AssetKind assetKindOf(const std::string& path) {
    if (endsWith(path, ".plist")) return AssetKind::Atlas;
    if (endsWith(path, ".wav") || endsWith(path, ".ogg") || endsWith(path, ".mp3")) return AssetKind::Sound;
    return AssetKind::None;
}

std::vector<std::string> assetFiles(const std::string& path) {
    if (assetKindOf(path) == AssetKind::Atlas) return {path, pictureOf(path)};
    return {path};
}

engine::IntrusivePtr<engine::Layer> buildAtlasSheet(const std::string& plist) {
    auto* director = engine::Director::getInstance();
    // A changed picture must be read again, not taken from the cache.
    director->getTextureCache()->removeTextureForKey(pictureOf(plist));
    // The frames go into a cache of this layer's own, and their names are sorted so the sheet does
    // not depend on the cache's order.
    auto cache = engine::SpriteFrameCache::createPrivate();
    if (!cache->addSpriteFramesWithFile(plist)) return nullptr;
    std::vector<std::string> names;
    for (auto& [name, frame] : cache->getSpriteFrames()) names.push_back(name);
    std::sort(names.begin(), names.end());

    const engine::Size view = director->getWinSize();
    // Sets how many whole cells fit between the margins, at least one. For a window 1024 wide,
    // (1024 - 32) / 120 gives 8 columns, and 20 frames then need (20 + 7) / 8 = 3 rows.
    const int columns = std::max(1, int((view.width - 2 * kMargin) / kCellWidth));
    const int rows = (int(names.size()) + columns - 1) / columns;
    const float header = 40;
    // The sheet is never smaller than the window. With 3 rows, its height is the larger of the
    // window height and 40 + 16 + 3 * 132 = 452.
    const engine::Size area(std::max(view.width, 2 * kMargin + columns * kCellWidth),
                            std::max(view.height, header + kMargin + rows * kCellHeight));

    engine::IntrusivePtr<engine::Layer> layer(engine::Layer::create());
    engine::Node* scroller = engine::Node::create();
    layer->addChild(scroller);
    engine::LayerColor* back = engine::LayerColor::create(engine::Color4B(58, 62, 70, 255), area.width, area.height);
    scroller->addChild(back, -1);
    engine::Label* title = caption(plist + "  (" + std::to_string(names.size()) + " frames; drag or wheel to scroll)", 16);
    title->setPosition(kMargin, area.height - 10);
    scroller->addChild(title);
    for (size_t i = 0; i < names.size(); ++i) {
        // x is the centre of the frame's column, and top is the upper edge of its row, counted
        // down from the sheet's top below the header.
        const float x = kMargin + float(i % size_t(columns)) * kCellWidth + kCellWidth / 2;
        const float top = area.height - header - float(i / size_t(columns)) * kCellHeight;
        engine::LayerColor* box = engine::LayerColor::create(engine::Color4B(70, 75, 84, 255), kCell, kCell);
        box->setPosition(x - kCell / 2, top - kCell);
        scroller->addChild(box);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(cache->getSpriteFrameByName(names[i]));
        const engine::Size size = sprite->getContentSize();
        const float longest = std::max(size.width, size.height);
        // Scaling only shrinks frames, so frames smaller than a cell keep their own size.
        if (longest > kCell) sprite->setScale(kCell / longest);
        sprite->setPosition(x, top - kCell / 2);
        scroller->addChild(sprite);
        engine::Label* name = caption(names[i], kNameSize, kCellWidth - 4);
        name->setPosition(x, top - kCell - 2);
        scroller->addChild(name);
    }
    // Scrolled by its top edge: the first frames are in sight at the start.
    const float lowest = view.height - area.height;
    scroller->setPosition(0, lowest);
    auto scrollBy = [scroller, lowest](float dy) {
        // Keeps the scroller's y between lowest and 0. With a sheet 1500 high in a window 768
        // high, y stays within -732 to 0, so neither edge of the sheet comes away from the window.
        scroller->setPositionY(std::min(0.0f, std::max(lowest, scroller->getPositionY() + dy)));
    };
    auto* dispatcher = director->getEventDispatcher();
    auto* drag = engine::EventListenerTouchOneByOne::create();
    // Claiming the touch is what makes its moves arrive at onTouchMoved.
    drag->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    drag->onTouchMoved = [scrollBy](engine::Touch* touch, engine::Event*) { scrollBy(touch->getDelta().y); };
    dispatcher->addEventListenerWithSceneGraphPriority(drag, layer.get());
    auto* wheel = engine::EventListenerMouse::create();
    // Each wheel step moves the sheet by half a cell height, against the sign of the scroll
    // amount.
    wheel->onMouseScroll = [scrollBy](engine::EventMouse* event) { scrollBy(event->getScrollY() * -kCellHeight / 2); };
    dispatcher->addEventListenerWithSceneGraphPriority(wheel, layer.get());
    return layer;
}

engine::IntrusivePtr<engine::Layer> buildSoundPlayer(const std::string& sound) {
    auto* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(sound);
    // An empty full path means the file was not found in the search paths.
    if (full.empty()) {
        engine::log("preview: sound file not found [" + sound + "]");
        return nullptr;
    }
    auto* audio = engine::Audio::getInstance();
    // Unloading first makes the effect get loaded again from the file when it plays.
    audio->unloadEffect(full);  // a changed file is read again
    auto play = [full] { engine::Audio::getInstance()->playEffect(full); };
    play();

    const engine::Size view = engine::Director::getInstance()->getWinSize();
    engine::IntrusivePtr<engine::Layer> layer(engine::Layer::create());
    engine::Label* name = caption(sound, 24, view.width - 2 * kMargin);
    name->setPosition(view.width / 2, view.height / 2 + 30);
    layer->addChild(name);
    engine::Label* hint = caption(audio->isAvailable() ? "click or press a key to play it again"
                                                       : "no sound device: nothing plays",
                                  14, view.width - 2 * kMargin);
    hint->setPosition(view.width / 2, view.height / 2 - 10);
    layer->addChild(hint);

    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* touch = engine::EventListenerTouchOneByOne::create();
    // The touch is not claimed, so other listeners still receive it after the sound plays.
    touch->onTouchBegan = [play](engine::Touch*, engine::Event*) { play(); return false; };
    dispatcher->addEventListenerWithSceneGraphPriority(touch, layer.get());
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [play](engine::KeyCode, engine::Event*) { play(); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, layer.get());
    return layer;
}

} // namespace shell
