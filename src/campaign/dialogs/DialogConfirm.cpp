/*
 * A confirm dialog layer loaded from a layout, whose buttons lead to answer or toggleDontAsk.
 * answer stores the don't-ask choice, tells every listener the flags, and closes when any listener
 * returns true. Closing without an answer tells the listeners kCancel instead, and answered_ stops
 * further answers once the dialog has closed.
 */
#include "campaign/dialogs/DialogConfirm.h"

#include "ml/store/ProgressKeys.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "ml/store/UserData.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"

DialogConfirm* DialogConfirm::create(const std::string& layoutPath, const std::string& dialogName, bool showDontAsk) {
    auto* dialog = new DialogConfirm();
    if (!dialog->init() || !dialog->initWith(layoutPath, dialogName, showDontAsk)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

DialogConfirm* DialogConfirm::createGameExit() {
    DialogConfirm* dialog = create("ini/dialogs/gameexit.xml", "gameexit", false);
    if (!dialog) return nullptr;
    dialog->addResultListener(nullptr, [](int flags) {
        // Only OK ends the game; returning true closes the dialog on either answer.
        if (flags & kOk) engine::Director::getInstance()->end();
        return true;
    });
    return dialog;
}

bool DialogConfirm::initWith(const std::string& layoutPath, const std::string& dialogName, bool showDontAsk) {
    name_ = dialogName;
    if (!descriptionExists(layoutPath)) {
        engine::log("DialogConfirm: layout not found [" + layoutPath + "]");
        return false;
    }
    // The macro exists only during load, so this layout alone sees the don't-ask visibility.
    xmlLoader::macros::set("dontask_visible", showDontAsk ? "yes" : "no");
    load(layoutPath);
    xmlLoader::macros::erase("dontask_visible");
    return true;
}

void DialogConfirm::addResultListener(engine::Ref* target, ResultListener listener) {
    for (auto& entry : listeners_) {
        // A null target never matches, so each listener with a null target is added as a new
        // entry.
        if (target && entry.first == target) {
            entry.second = std::move(listener);
            return;
        }
    }
    listeners_.emplace_back(target, std::move(listener));
}

bool DialogConfirm::tell(int flags) {
    // With nobody listening, the dialog simply closes.
    if (listeners_.empty()) return true;
    bool close = false;
    // A listener may add another while it runs; a copy keeps the walk safe.
    auto listeners = listeners_;
    for (auto& entry : listeners)
        if (entry.second && entry.second(flags)) close = true;
    return close;
}

void DialogConfirm::answer(int result) {
    if (answered_) return;
    // The choice is stored and saved before the listeners run, for OK and cancel alike.
    if (dontAsk_) {
        UserData::shared().setBool(progress::dialogDontAsk(name_), true);
        UserData::shared().save();
    }
    const int flags = result | (dontAsk_ ? kDontAsk : 0);
    engine::IntrusivePtr<DialogConfirm> keep(this);  // a listener may take it off the scene
    // When no listener closes it, the dialog stays and can be answered again.
    if (tell(flags)) {
        answered_ = true;
        if (auto* menu = getChildByName("menu")) menu->setVisible(false);
        LayerExt::disappearance(true);
    }
}

void DialogConfirm::toggleDontAsk(engine::Ref* item) {
    dontAsk_ = !dontAsk_;
    auto* button = dynamic_cast<mlMenuItem*>(item);
    if (!button) return;
    auto& params = button->getParamCollection();
    // The button's "on" or "off" parameter names the image for the new state; without that
    // parameter the image stays.
    auto found = params.find(dontAsk_ ? "on" : "off");
    if (found != params.end()) button->setImageNormal(found->second);
}

MenuCallback DialogConfirm::get_callback_by_description(const std::string& text) {
    if (text == "ok") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { answer(kOk); });
    if (text == "cancel") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { answer(kCancel); });
    if (text == "dontask") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref* item) { toggleDontAsk(item); });
    return LayerExt::get_callback_by_description(text);
}

void DialogConfirm::disappearance(bool force) {
    // A dialog that is not running closes only when forced.
    if (!force && !isRunning()) return;
    // After an answer that closed the dialog, answered_ is set, so listeners are not told a second
    // time.
    if (!answered_) {
        // Closed without an answer (the back key, "close"): a cancel for whoever waits.
        answered_ = true;
        if (auto* menu = getChildByName("menu")) menu->setVisible(false);
        engine::IntrusivePtr<DialogConfirm> keep(this);
        tell(kCancel | (dontAsk_ ? kDontAsk : 0));
    }
    LayerExt::disappearance(force);
}
