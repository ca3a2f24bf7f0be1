/*
 * Drives a confirm dialog built from the gameexit layout on an otherwise empty scene. It checks
 * the flags each result listener hears, the stored don't-ask key, when the dialog leaves its
 * parent, and that a missing layout gives no dialog. Each test opens its own scene through open().
 * The dialog is held by an IntrusivePtr so it can still be queried after it closes.
 */
#include <gtest/gtest.h>

#include "campaign/CampaignFixture.h"
#include "campaign/dialogs/DialogConfirm.h"
#include "ml/store/ProgressKeys.h"
#include "ml/xml/NodePath.h"

class DialogConfirmTest : public CampaignFixture {
protected:
    // Builds a fresh scene on every call and runs one frame so the scene is running before the
    // dialog is pushed onto it. With dontAsk false the "menu/dontask" item is hidden, as the
    // second test expects.
    DialogConfirm* open(bool dontAsk) {
        scene_ = SmartScene::create(LayerExt::create());
        director->replaceScene(scene_.get());
        director->mainLoop(1.0f / 60);
        DialogConfirm* dialog = DialogConfirm::create("ini/dialogs/gameexit.xml", "gameexit", dontAsk);
        scene_->pushLayer(dialog, true);
        return dialog;
    }
    void TearDown() override {
        scene_.reset();  // before the director goes
        CampaignFixture::TearDown();
    }
    engine::IntrusivePtr<SmartScene> scene_;
};

TEST_F(DialogConfirmTest, ResultFlagsAndTheDontAskKey) {
    struct Case {
        bool ok, dontAsk;
        int flags;
    };
    // The flags combine: OK gives 1 and cancel gives 2, and a checked don't-ask adds 4, so OK with
    // it is 5 and cancel with it is 6.
    for (const Case c : {Case{true, false, 1}, Case{false, false, 2}, Case{true, true, 5}, Case{false, true, 6}}) {
        UserData::shared().setBool(progress::dialogDontAsk("gameexit"), false);
        DialogConfirm* dialog = open(true);
        ASSERT_NE(dialog, nullptr);
        engine::IntrusivePtr<DialogConfirm> held(dialog);  // still asked after it closed
        std::vector<int> heard;
        dialog->addResultListener(nullptr, [&](int flags) { heard.push_back(flags); return true; });
        if (c.dontAsk) dialog->toggleDontAsk(nullptr);
        dialog->answer(c.ok ? DialogConfirm::kOk : DialogConfirm::kCancel);
        EXPECT_EQ(heard, std::vector<int>{c.flags});
        EXPECT_EQ(UserData::shared().getBool("dialog_dontask_gameexit"), c.dontAsk);
        director->mainLoop(1.0f / 60);
        // The dialog only leaves its parent on the frame after the answer, which is why mainLoop
        // runs first.
        EXPECT_EQ(dialog->getParent(), nullptr) << "closes when a listener says so";
    }
}

TEST_F(DialogConfirmTest, StaysWhileNoListenerAgreesAndClosingUnansweredCancels) {
    DialogConfirm* dialog = open(false);
    ASSERT_NE(dialog, nullptr);
    engine::IntrusivePtr<DialogConfirm> held(dialog);  // still asked after it closed
    EXPECT_FALSE(getNodeByPath(dialog, "menu/dontask")->isVisible());
    std::vector<int> heard;
    // This listener refuses by returning false, so the dialog stays up after OK.
    dialog->addResultListener(nullptr, [&](int flags) { heard.push_back(flags); return false; });
    dialog->answer(DialogConfirm::kOk);
    director->mainLoop(1.0f / 60);
    EXPECT_NE(dialog->getParent(), nullptr);
    // Closing reports a cancel (2) even though OK (1) was already heard, and it hides the menu.
    dialog->disappearance(false);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_FALSE(getNodeByPath(dialog, "menu")->isVisible());
}

TEST_F(DialogConfirmTest, MissingLayoutGivesNoDialog) {
    EXPECT_EQ(DialogConfirm::create("ini/dialogs/none.xml", "x", false), nullptr);
}
