// The scene stack: levels, exclusive pushes with their shadows, and what
// happens when pushed layers leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "ml/widgets/SmartScene.h"

using engine::Director;
using engine::IntrusivePtr;
using engine::Layer;

namespace {
// Counts the levels it sees popped.
class CountingScene : public SmartScene {
public:
    // Builds the scene the way an engine create() does: construct, set the main layer, then
    // autorelease. Anything that keeps the result must hold it, as the fixture does through an
    // IntrusivePtr.
    static CountingScene* create(Layer* main) {
        auto* scene = new CountingScene();
        scene->initWithMainLayer(main);
        scene->autorelease();
        return scene;
    }
    // Records each popped level's layer in order, so a test can compare the whole sequence against
    // the layers it expects to see leave.
    void onLevelPopped(Layer* layer) override { popped.push_back(layer); }
    std::vector<Layer*> popped;
};

class SceneStackTest : public ::testing::Test {
protected:
    // Destroying any earlier Director gives each test a fresh singleton. The old resource root is
    // saved so TearDown can put it back. One zero-length update runs before any test pushes
    // layers.
    void SetUp() override {
        Director::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        files->setResourceRoot(VELMARCH_SOURCE_RESOURCES);  // the shadow image
        main = Layer::create();
        scene = CountingScene::create(main.get());
        Director::getInstance()->runWithScene(scene.get());
        step(0);
    }
    void TearDown() override {
        // The log sink goes first: one test installs a lambda that captures a local vector by
        // reference, and it must not be called once that vector is gone.
        engine::setLogSink({});
        // Scene and main are dropped before the Director is destroyed; the resource root is
        // restored last.
        scene = nullptr;
        main = nullptr;
        Director::destroyInstance();
        engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    }

    static void step(float dt) { Director::getInstance()->updateOnly(dt); }
    // Long enough for every fade (an action's first step only starts it).
    static void settle() { for (int i = 0; i < 4; ++i) step(0.1f); }
    // Wraps a fresh autoreleased layer so the test still holds it after removeFromParent detaches
    // it.
    static IntrusivePtr<Layer> layer() { return IntrusivePtr<Layer>(Layer::create()); }
    size_t levels() const { return scene->getLevels().size(); }
    const SmartScene::Level& level(size_t i) const { return scene->getLevels().at(i); }
    // Counts every direct child named "shadow". This includes shadows that are still fading out
    // after getShadows() has already dropped them.
    size_t shadowChildren() const {
        size_t n = 0;
        for (auto& child : scene->getChildren()) n += child->getName() == "shadow";
        return n;
    }

    IntrusivePtr<Layer> main;
    IntrusivePtr<CountingScene> scene;

private:
    std::string oldRoot_;
};
}

// A null push changes nothing. A non-exclusive layer joins level 0 at z-order 2 with no shadow,
// and main keeps running.
TEST_F(SceneStackTest, NonExclusivePushSharesLevelZero) {
    scene->pushLayer(nullptr, false);  // ignored
    auto overlay = layer();
    scene->pushLayer(overlay.get(), false);
    EXPECT_EQ(overlay->getLocalZOrder(), 2);
    ASSERT_EQ(levels(), 1u);
    EXPECT_EQ(level(0).size(), 2u);
    EXPECT_TRUE(main->isRunning());
    EXPECT_TRUE(overlay->isRunning());
    EXPECT_TRUE(scene->getShadows().empty());

    // Removing a layer that shares level 0 leaves the level's record as it was and calls no pop
    // hook.
    overlay->removeFromParent();
    EXPECT_EQ(levels(), 1u);
    EXPECT_EQ(level(0).size(), 2u);  // still recorded
    EXPECT_TRUE(scene->popped.empty());
    EXPECT_TRUE(main->isRunning());
}

// Each exclusive push opens a level with its shadow one z-order below the layer: shadow 1, first
// 2, shadow 3, second 4. Only the top level's layer keeps running.
TEST_F(SceneStackTest, ExclusivePushesDimAndPopInOrder) {
    auto first = layer(), second = layer();
    scene->pushLayer(first.get(), true);
    scene->pushLayer(second.get(), true);
    EXPECT_EQ(first->getLocalZOrder(), 2);
    EXPECT_EQ(second->getLocalZOrder(), 4);
    ASSERT_EQ(scene->getShadows().size(), 2u);
    EXPECT_EQ(scene->getShadows()[0]->getLocalZOrder(), 1);
    EXPECT_EQ(scene->getShadows()[1]->getLocalZOrder(), 3);
    EXPECT_FALSE(main->isRunning());
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());

    // The shadow covers the design area and fades in to its opacity.
    auto shadow = scene->getShadows()[1];
    // The shadow's scale factors equal the design width and height.
    const engine::Size design = Director::getInstance()->getWinSize();
    EXPECT_EQ(shadow->getScaleX(), design.width);
    EXPECT_EQ(shadow->getScaleY(), design.height);
    // Opacity starts at 0; settle() brings it up to 128.
    EXPECT_EQ(shadow->getOpacity(), 0);
    settle();
    EXPECT_EQ(shadow->getOpacity(), 128);

    // Removing the top layer pops its level. First runs again, but main stays stopped because
    // level 1 is now on top.
    second->removeFromParent();
    EXPECT_EQ(levels(), 2u);
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(main->isRunning());
    ASSERT_EQ(scene->popped, std::vector<Layer*>{second.get()});
    ASSERT_EQ(scene->getShadows().size(), 1u);
    // The popped shadow leaves getShadows() at once but stays a child until its fade-out ends.
    // After settle() only first's shadow is left.
    EXPECT_EQ(shadow->getParent(), scene.get());  // fading out
    settle();
    EXPECT_EQ(shadow->getParent(), nullptr);
    EXPECT_EQ(shadowChildren(), 1u);

    // Removing the last exclusive layer returns to level 0 and leaves no shadows.
    first->removeFromParent();
    EXPECT_EQ(levels(), 1u);
    EXPECT_TRUE(main->isRunning());
    EXPECT_TRUE(scene->getShadows().empty());
}

TEST_F(SceneStackTest, LevelPopsWhenItsLastLayerLeaves) {
    struct Case {
        bool exclusiveLeavesFirst;
        size_t levelsAfterFirstLeaves;
    };
    // The same scene is reused for both cases, so popped is cleared at the end of each one.
    for (Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.exclusiveLeavesFirst ? "exclusive layer leaves first" : "later layer leaves first");
        auto dialog = layer(), extra = layer();
        scene->pushLayer(dialog.get(), true);
        scene->pushLayer(extra.get(), false);
        // A non-exclusive layer pushed above an exclusive one takes z-order 4, two above the
        // dialog, and joins the dialog's level without a shadow.
        EXPECT_EQ(extra->getLocalZOrder(), 4);
        EXPECT_EQ(levels(), 2u);

        (c.exclusiveLeavesFirst ? dialog : extra)->removeFromParent();
        EXPECT_EQ(levels(), c.levelsAfterFirstLeaves);
        EXPECT_EQ(main->isRunning(), c.levelsAfterFirstLeaves == 1);
        (c.exclusiveLeavesFirst ? extra : dialog)->removeFromParent();
        EXPECT_EQ(levels(), 1u);
        EXPECT_TRUE(main->isRunning());
        EXPECT_EQ(scene->popped.size(), 1u);
        scene->popped.clear();
    }
}

TEST_F(SceneStackTest, ReplacingTheMainLayerClearsTheStack) {
    auto first = layer(), second = layer(), overlay = layer(), next = layer();
    scene->pushLayer(overlay.get(), false);
    scene->pushLayer(first.get(), true);
    scene->pushLayer(second.get(), true);
    ASSERT_EQ(shadowChildren(), 2u);

    // Replacing the main layer detaches and stops every old layer and removes the shadows at once,
    // with no fade. It calls no pop hook and leaves a single level holding next at z-order 0.
    scene->setMainLayer(next.get());
    for (auto* gone : {main.get(), first.get(), second.get(), overlay.get()}) {
        EXPECT_EQ(gone->getParent(), nullptr);
        EXPECT_FALSE(gone->isRunning());
    }
    EXPECT_EQ(shadowChildren(), 0u);
    EXPECT_TRUE(scene->getShadows().empty());
    EXPECT_TRUE(scene->popped.empty());
    ASSERT_EQ(levels(), 1u);
    EXPECT_EQ(level(0).size(), 1u);
    EXPECT_EQ(scene->getMainLayer(), next.get());
    EXPECT_EQ(next->getLocalZOrder(), 0);
    EXPECT_TRUE(next->isRunning());
}

TEST_F(SceneStackTest, LeavingAndReenteringTheSceneKeepsTheLevels) {
    auto dialog = layer();
    scene->pushLayer(dialog.get(), true);
    // Leaving the scene stops its layers but keeps the level stack and pops nothing.
    Director::getInstance()->replaceScene(engine::Scene::create());
    step(0);
    EXPECT_FALSE(scene->isEntered());
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(levels(), 2u);
    EXPECT_TRUE(scene->popped.empty());

    // Back on screen only the top level runs.
    scene->onEnter();
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_FALSE(main->isRunning());
    EXPECT_EQ(levels(), 2u);
    // Matches the manual onEnter above, so the scene is not left entered.
    scene->onExit();
}

TEST_F(SceneStackTest, MissingShadowImageIsLoggedAndThePushGoesOn) {
    std::vector<std::string> logged;
    // Only non-debug messages are collected.
    engine::setLogSink([&](const std::string& message, bool debug) { if (!debug) logged.push_back(message); });
    scene->setShadowResource("images/nowhere.png");
    auto first = layer(), second = layer();
    // The push still goes on with a missing image: a log line is written and a shadow entry is
    // still recorded.
    scene->pushLayer(first.get(), true);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Sprite with resource [images/nowhere.png] not created."), logged.end());
    scene->setShadowResource("images/square.png");
    scene->pushLayer(second.get(), true);
    ASSERT_EQ(scene->getShadows().size(), 2u);
    auto kept = scene->getShadows()[1];

    // The second dialog takes its own shadow along; the first one's stand-in stays with it.
    second->removeFromParent();
    ASSERT_EQ(scene->getShadows().size(), 1u);
    EXPECT_NE(scene->getShadows()[0], kept);
    settle();
    EXPECT_EQ(kept->getParent(), nullptr);
    first->removeFromParent();
    EXPECT_TRUE(scene->getShadows().empty());
    EXPECT_EQ(levels(), 1u);
}
