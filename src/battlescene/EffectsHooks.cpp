/*
 * Returns the installed effects factory, or a static one that does nothing while none is set.
 */
#include "battlescene/EffectsHooks.h"

namespace battlescene {
namespace {

EffectsFactory* g_factory = nullptr;

} // namespace

EffectsFactory& effectsFactory() {
    static EffectsFactory silent;
    return g_factory ? *g_factory : silent;
}

void setEffectsFactory(EffectsFactory* factory) { g_factory = factory; }

} // namespace battlescene
