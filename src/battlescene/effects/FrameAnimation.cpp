/*
 * Builds engine animations from sprite frame names looked up through xmlLoader, and makes the
 * zero-padded names they use. A shared set limits the missing-atlas line to once per first name
 * until resetFrameAnimationLog clears it.
 */
#include "battlescene/effects/FrameAnimation.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "ml/xml/ImageLookup.h"

namespace battlescene {

namespace {
// Every shot builds its animation anew: a missing atlas would otherwise fill the log.
std::set<std::string>& reported() {
    static std::set<std::string> names;
    return names;
}
} // namespace

engine::Animation* createFrameAnimation(const std::vector<std::string>& frameNames, float duration) {
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(frameNames.size());
    for (const std::string& name : frameNames)
        if (engine::SpriteFrame* frame = xmlLoader::imageFrame(name)) frames.push_back(frame);
    if (frames.empty()) {
        // An empty name list is logged under the empty name.
        const std::string name = frameNames.empty() ? std::string() : frameNames.front();
        if (reported().insert(name).second) engine::log("cannot create animation. Path [" + name + "]");
        return nullptr;
    }
    // Example: 10 names with 8 found and a duration of 0.8 give 0.1 seconds per frame.
    return engine::Animation::create(frames, duration / static_cast<float>(frames.size()));
}

std::vector<std::string> numberedFrames(const std::string& prefix, int first, int last, int width,
                                        const std::string& suffix, std::initializer_list<int> skip) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        if (std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
        std::string number = std::to_string(i);
        // Numbers as wide as the width or wider are left as they are: width 2 gives "07" but
        // "123".
        if (static_cast<int>(number.size()) < width) number.insert(0, size_t(width) - number.size(), '0');
        names.push_back(prefix + number + suffix);
    }
    return names;
}

void resetFrameAnimationLog() { reported().clear(); }

} // namespace battlescene
