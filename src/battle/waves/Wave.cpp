/*
 * Reads a level's wave element into a Wave: WaveEntry records in spawn order, each with a delay
 * counted from the previous entry. Numeric attributes are clamped to content ranges, and values
 * that a child or template leaves at zero or empty are taken from the wave element. readWave
 * chooses one of three layouts: a template file repeated "count" times, "count" identical copies
 * of the wave's own values, or one entry per child element.
 */
#include "battle/waves/Wave.h"

#include <algorithm>
#include <cstdio>

#include "battle/common/ContentRanges.h"
#include "battle/units/Unit.h"
#include "engine/Log.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/ResourcePath.h"

namespace battle {
namespace {

namespace ranges = battle::ranges;

// A reward past an int's range turned into a loss of gold at every kill.
unsigned readReward(const pugi::xml_node& element) {
    return static_cast<unsigned>(xmlnumbers::boundedReal(element, "score", 0, ranges::kGold.low, ranges::kGold.high));
}

float readRate(const pugi::xml_node& element) {
    return xmlnumbers::boundedReal(element, "healthrate", 0, ranges::kRate.low, ranges::kRate.high);
}

float readDelay(const pugi::xml_node& element) {
    return xmlnumbers::boundedReal(element, "delay", 0, ranges::kSeconds.low, ranges::kSeconds.high);
}

// The wave's own values: what its entries take unless they say otherwise.
WaveEntry waveDefaults(const pugi::xml_node& element) {
    WaveEntry entry;
    entry.unitName = element.attribute("name").as_string();
    entry.healthRate = readRate(element);
    entry.reward = readReward(element);
    // A missing attribute reads as "random", which maps to -1.
    entry.routeSubtype = routeSubtypeFromName(element.attribute("routesubtype").as_string("random"));
    entry.routeIndex = xmlnumbers::integer(element, "routeindex", 0);
    return entry;
}

// A child of the wave: missing or zero values (a random subtype) fall back to the wave's,
// its delay included.
WaveEntry readChildEntry(const pugi::xml_node& child, const WaveEntry& wave, float waveDelay) {
    WaveEntry entry = wave;
    if (const char* name = child.attribute("name").as_string(); *name) entry.unitName = name;
    if (float rate = readRate(child); rate != 0) entry.healthRate = rate;
    if (unsigned reward = readReward(child); reward != 0) entry.reward = reward;
    const float delay = readDelay(child);
    entry.delay = delay != 0 ? delay : waveDelay;
    if (int subtype = routeSubtypeFromName(child.attribute("routesubtype").as_string("random")); subtype != -1)
        entry.routeSubtype = subtype;
    if (int route = xmlnumbers::integer(child, "routeindex", 0); route != 0) entry.routeIndex = route;
    return entry;
}

std::deque<WaveEntry> readTemplate(const std::string& path) {
    std::deque<WaveEntry> entries;
    xmlnumbers::Source source(path);
    pugi::xml_document doc;
    // A path refused by the resource check yields an empty template without a log line.
    if (!xmlLoader::allowResourcePath(path)) return entries;
    if (!xmlLoader::readDescription(path, doc)) {
        // A file that does not parse is already logged by the reader.
        if (!descriptionExists(path)) engine::log("wave template not found [" + path + "]");
        return entries;
    }
    // Template entries take every value except routeIndex from their own attributes; readWave then
    // overrides them with the wave's non-zero values.
    for (pugi::xml_node child : doc.document_element().children()) {
        if (child.type() != pugi::node_element) continue;
        WaveEntry entry;
        entry.unitName = child.attribute("name").as_string();
        entry.healthRate = readRate(child);
        entry.reward = readReward(child);
        entry.delay = readDelay(child);
        entry.routeSubtype = routeSubtypeFromName(child.attribute("routesubtype").as_string("random"));
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

int routeSubtypeFromName(const std::string& name) {
    if (name == "main") return 0;
    if (name == "left") return 1;
    if (name == "right") return 2;
    return -1;
}

Wave readWave(const pugi::xml_node& element, int index) {
    Wave wave;
    wave.index = index;
    const std::string layer = element.attribute("routetype").as_string();
    // An absent routetype means the earth layer; any other name is resolved through Unit.
    wave.routeLayer = layer.empty() ? Unit::kEarth : Unit::layerFromName(layer);

    const WaveEntry defaults = waveDefaults(element);
    const float delay = readDelay(element);
    // count defaults to 0 and is clamped to 0..kMaxWaveCount.
    const int count = xmlnumbers::bounded(element, "count", 0, 0, kMaxWaveCount);
    const std::string templatePath = element.attribute("template").as_string();

    if (!templatePath.empty()) {
        const std::deque<WaveEntry> pattern = readTemplate(templatePath);
        // A template is played at least once even when count is 0 or absent.
        for (int repetition = 0; repetition < std::max(count, 1); ++repetition) {
            for (size_t i = 0; i < pattern.size(); ++i) {
                WaveEntry entry = pattern[i];
                if (!defaults.unitName.empty()) entry.unitName = defaults.unitName;
                if (defaults.healthRate != 0) entry.healthRate = defaults.healthRate;
                if (defaults.reward != 0) entry.reward = defaults.reward;
                // routeIndex always comes from the wave, even when it is 0, unlike the other
                // overrides.
                entry.routeIndex = defaults.routeIndex;
                // Each repetition after the first adds the wave's delay to the template's first
                // delay; e.g. delay 5 and a first template delay 2 give 2 at the start and 7 at
                // each restart.
                if (i == 0 && repetition > 0) entry.delay += delay;
                wave.entries.push_back(entry);
            }
        }
    } else if (count > 0) {
        for (int i = 0; i < count; ++i) {
            WaveEntry entry = defaults;
            // The first copy spawns at once and the rest one delay apart: count 3 with delay 4
            // gives delays 0, 4, 4.
            entry.delay = i == 0 ? 0 : delay;
            wave.entries.push_back(entry);
        }
    } else {
        // With neither template nor count, each child element becomes an entry; comments and other
        // non-element nodes are skipped.
        for (pugi::xml_node child : element.children())
            if (child.type() == pugi::node_element) wave.entries.push_back(readChildEntry(child, defaults, delay));
    }

    // The logged duration is the sum of all entry delays, the time from the wave's start to its
    // last spawn.
    float duration = 0;
    for (const WaveEntry& entry : wave.entries) duration += entry.delay;
    char text[64];
    std::snprintf(text, sizeof text, "wave duration [%f]", duration);
    engine::debugLog(text);
    return wave;
}

} // namespace battle
