#pragma once
// The yes/no dialog: "ok", "cancel" and an optional don't-ask-again switch
// ("dontask") whose choice is kept in the store under the dialog's name.
// Listeners hear the result flags and decide whether the dialog closes.
#include <functional>
#include <string>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Ref.h"
#include "ml/widgets/LayerExt.h"

class DialogConfirm : public LayerExt {
public:
    enum Result { kOk = 1, kCancel = 2, kDontAsk = 4 };
    // Takes the result flags; true closes the dialog.
    using ResultListener = std::function<bool(int flags)>;

    // nullptr when the layout cannot be read (logged with the path).
    static DialogConfirm* create(const std::string& layoutPath, const std::string& dialogName, bool showDontAsk);
    // "ini/dialogs/gameexit.xml": OK ends the game. Asked wherever the player can quit.
    static DialogConfirm* createGameExit();

    // `target` only identifies the listener (one per target); may be null.
    void addResultListener(engine::Ref* target, ResultListener listener);

    const std::string& getDialogName() const { return name_; }
    bool isDontAskOn() const { return dontAsk_; }

    // Answers as the buttons do (also for scripts and tests).
    void answer(int result);
    void toggleDontAsk(engine::Ref* item);

    MenuCallback get_callback_by_description(const std::string& text) override;
    void disappearance(bool force) override;

protected:
    DialogConfirm() = default;
    bool initWith(const std::string& layoutPath, const std::string& dialogName, bool showDontAsk);

private:
    // Tells every listener; true when the dialog should close.
    bool tell(int flags);

    std::string name_;
    bool dontAsk_ = false;
    bool answered_ = false;
    std::vector<std::pair<engine::Ref*, ResultListener>> listeners_;
};
