/*
 * Decides when the rating prompt appears on its own and acts on the player's three answers.
 * countEntryAndDecide reads the stored "already rated" and "never" flags plus two per-run
 * variables. rate and never set their flag and save the store at once, while later only sets the
 * run variable. The menu layout reaches the three actions through get_callback_by_description.
 */
#include "campaign/dialogs/RateMe.h"

#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "platform/ServicePlugin.h"

namespace {
// In memory only: a new run starts counting again.
int entriesWithoutPrompt = 0;
bool laterChosen = false;
}

RateMe* RateMe::create() { return finishCreate(new RateMe()); }

bool RateMe::init() {
    if (!LayerExt::init()) return false;
    load(kLayout);
    return true;
}

bool RateMe::countEntryAndDecide() {
    UserData& store = UserData::shared();
    if (laterChosen || store.getBool(progress::kRateAlreadyRated) || store.getBool(progress::kRateNever)) return false;
    // The counter holds the entries already passed over. At 0 and 1 it goes up; at 2 the third
    // entry shows the prompt and the count starts over.
    if ((entriesWithoutPrompt + 1) % 3 == 0) {
        entriesWithoutPrompt = 0;
        return true;
    }
    ++entriesWithoutPrompt;
    return false;
}

void RateMe::resetRun() {
    entriesWithoutPrompt = 0;
    laterChosen = false;
}

void RateMe::rate() {
    // The flag is saved before the dialog hides, so the answer is kept even if opening the website
    // leaves the game.
    UserData::shared().setBool(progress::kRateAlreadyRated, true);
    UserData::shared().save();
    disappearance(false);
    ServicePlugin::shared().openWebsite();
}

void RateMe::later() {
    laterChosen = true;
    disappearance(false);
}

void RateMe::never() {
    UserData::shared().setBool(progress::kRateNever, true);
    UserData::shared().save();
    disappearance(false);
}

MenuCallback RateMe::get_callback_by_description(const std::string& text) {
    if (text == "rate") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { rate(); });
    if (text == "later") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { later(); });
    if (text == "never") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { never(); });
    return LayerExt::get_callback_by_description(text);
}
