/*
 * Tints a unit by the effects acting on it: each step it marks fire, ice and electro active while
 * extended damage time remains, the effect's value is positive and its resist is at most 1.
 * FadePulse turns those flags and the elapsed time into a colour. The colours can be replaced
 * through the color_fire, color_ice and color_electro properties, after macro expansion; any other
 * property goes to Unit.
 */
#include "battle/units/UnitWithFadeEffects.h"

#include <cmath>

#include "ml/xml/Macros.h"
#include "ml/xml/Values.h"

namespace {

engine::Color3B blend(engine::Color3B color, float factor) {
    // Factor 0 gives white and 1 the colour itself; e.g. channel 0 at factor 0.5 gives
    // lround(127.5) = 128.
    auto channel = [factor](uint8_t c) { return uint8_t(std::lround(255 + (float(c) - 255) * factor)); };
    return {channel(color.r), channel(color.g), channel(color.b)};
}

} // namespace

engine::Color3B FadePulse::step(const Flags& active, float dt) {
    int count = 0, only = -1;
    for (int i = 0; i < kEffectCount; ++i)
        if (active[i]) {
            ++count;
            only = i;
        }
    // With nothing active all phases reset, so a later effect starts its pulse from white.
    if (count == 0) {
        phases_.fill(0);
        return engine::Color3B::white();
    }
    int shown = only;
    float t = 0;
    if (count == 1) {
        // A single effect pulses without pause.
        phases_[shown] = std::fmod(phases_[shown] + dt, 1.0f);
        t = phases_[shown];
    } else {
        shown = -1;
        // Takes the first active effect, in enum order, whose pulse has not yet run a full second.
        for (int i = 0; i < kEffectCount && shown < 0; ++i)
            if (active[i] && phases_[i] < 1) shown = i;
        if (shown < 0) {
            // Every active effect had its turn: start the round again.
            for (int i = 0; i < kEffectCount; ++i)
                if (active[i]) phases_[i] = 0;
            for (int i = 0; i < kEffectCount && shown < 0; ++i)
                if (active[i]) shown = i;
        }
        phases_[shown] += dt;
        t = std::min(phases_[shown], 1.0f);
    }
    // A triangle over one second: t 0.25 gives factor 0.5, t 0.5 the full colour and t 1 white
    // again.
    const float factor = t <= 0.5f ? 2 * t : 2 - 2 * t;
    return blend(colors_[shown], factor);
}

UnitWithFadeEffects* UnitWithFadeEffects::create() { return finishCreate(new UnitWithFadeEffects()); }

void UnitWithFadeEffects::update(float dt) {
    Unit::update(dt);
    if (!isNodeEnabled()) return;
    const EffectRecord& e = effects();
    const bool running = e.extendedDamageTimeLeft > 0;
    const FadePulse::Flags active{running && e.fire > 0 && e.fireResist <= 1,
                                  running && e.ice > 0 && e.iceResist <= 1,
                                  running && e.electro > 0 && e.electroResist <= 1};
    setColor(pulse_.step(active, dt));
}

bool UnitWithFadeEffects::setProperty(const std::string& name, const std::string& value) {
    static const std::pair<const char*, FadePulse::Effect> colors[] = {
        {"color_fire", FadePulse::kFire}, {"color_ice", FadePulse::kIce}, {"color_electro", FadePulse::kElectro}};
    for (const auto& [key, effect] : colors) {
        if (name == key) {
            pulse_.setColor(effect, xmlvalues::toColor(xmlLoader::macros::parse(value)));
            return true;
        }
    }
    return Unit::setProperty(name, value);
}
