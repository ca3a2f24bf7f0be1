/*
 * Builds a throw-away resource tree for the campaign map screen and its dialogs before each test,
 * resets the singleton store, score counter and rate-prompt run, and offers helpers to open the
 * map scene and look into it. SetUp writes every description through WidgetFixture's write and
 * writeImage, so the files exist before any scene reads them. TearDown clears the campaign seams
 * and drops the held scene before the singletons and the base fixture go. Tests call openMap
 * before map or topLayer, which read mapScene_.
 */
#pragma once
// A running scene stack over a small campaign: a map description with three
// levels and one additional level, flag templates that show their star
// macros, the dialogs, and a fresh store and currencies.
#include "battle/economy/ScoreCounter.h"
#include "campaign/CampaignSeams.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "campaign/dialogs/RateMe.h"
#include "ml/WidgetFixture.h"
#include "ml/store/UserData.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Macros.h"

class CampaignFixture : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Destroying the singletons gives each test an empty store and zero currencies, whatever
        // an earlier test left.
        UserData::destroyInstance();
        ScoreCounter::destroyInstance();
        RateMe::resetRun();
        writeImage("images/map.png", 3000, 1200);
        // Three regular locations, all three marked available, plus one additional location whose
        // dependence is 4; MapScreensTest shows that flag (level 100) turning bonus only once
        // level_passed reaches 4.
        write("ini/mapscene/layer.xml", R"(<node>
            <children>
                <node type="sprite" name="map" image="images/map.png" center="0x0"/>
                <node type="menu" name="menu" pos="0x0"/>
            </children>
            <locations availabled="3">
                <location pos="100x100" controlA="150x150" controlB="200x150"/>
                <location pos="300x100" controlA="350x50" controlB="400x50"/>
                <location pos="500x100" controlA="550x150" controlB="600x150"/>
            </locations>
            <locations_add>
                <location pos="700x300" controlA="0x0" controlB="0x0" dependence="4"/>
            </locations_add>
        </node>)");
        // Every flag template gets the same six star nodes driven by macros, so a test can count
        // lit stars whichever template the map chose.
        const std::string stars =
            R"(<children>)" + starNodes() + R"(</children>)";
        // The five templates the map picks between; each places its item through the flag_position
        // macro.
        for (const char* name : {"flag0", "flag1", "flag2", "flag0_nonactive", "flag3_bonus"})
            write(std::string("ini/mapscene/") + name + ".xml",
                  R"(<node type="menuitem" imageN="images/icon.png" pos="##flag_position##">)" + stars + "</node>");
        write("ini/mapscene/actionpath.xml", R"(<action value="DelayTime[##predelay##]"/>)");
        // One body shared by five dialogs: ok, cancel, and a dontask button whose visibility comes
        // from the dontask_visible macro.
        const std::string dialog = R"(<node><children><node type="menu" name="menu" pos="0x0"><children>
            <node type="menuitem" name="ok" imageN="images/button.png" callback="ok"/>
            <node type="menuitem" name="cancel" imageN="images/button.png" callback="cancel"/>
            <node type="menuitem" name="dontask" imageN="images/button.png" callback="dontask" visible="##dontask_visible##"/>
            </children></node></children></node>)";
        for (const char* name : {"dialog_level_locked", "gameexit", "clear_userdata", "restart_app", "dialog_lackscores"})
            write(std::string("ini/dialogs/") + name + ".xml", dialog);
        // The launch dialog's layout: star nodes 1 to 3, the award texts, a hidden hardlocked
        // text, and the mode and game buttons whose callbacks the launch tests use.
        write("ini/layers/gamemode.xml", R"(<node><children>
            <node type="node" name="stars"><children><node type="node" name="1"/><node type="node" name="2"/><node type="node" name="3"/></children></node>
            <node type="text" name="award"/>
            <node type="text" name="awardcaption"/>
            <node type="text" name="hardlocked" visible="no"/>
            <node type="menu" name="menu" pos="0x0"><children>
                <node type="menuitem" name="mode" imageN="images/button.png" text="mode" callback="gamemode"/>
                <node type="menuitem" name="game" imageN="images/button.png" callback="game"/>
            </children></node></children></node>)");
        write("ini/layers/rateme.xml", "<node/>");
        write("ini/scores_map.xml", R"(<node><children><node type="text" name="scores_3"/></children></node>)");
    }

    void TearDown() override {
        // Cleared because tests install a level info and a starter that point at their own local
        // objects, which must not outlive the test.
        campaign::setLevelInfo(nullptr);
        campaign::LevelStarter::set(nullptr);
        // The held scene is dropped before the store, the counter and the base fixture are torn
        // down.
        mapScene_.reset();
        UserData::destroyInstance();
        ScoreCounter::destroyInstance();
        WidgetFixture::TearDown();
    }

    // For k = 2 this appends a node named "star2" with visible="##star_visible2##".
    static std::string starNodes() {
        std::string nodes;
        for (int k = 1; k <= 6; ++k)
            nodes += R"(<node type="node" name="star)" + std::to_string(k) + R"(" visible="##star_visible)" + std::to_string(k) + R"(##"/>)";
        return nodes;
    }

    // The interface atlas the title preloads ("images/images.plist" under the
    // alias "images"), with one frame, "common/button_normal.png".
    void writeInterfaceAtlas() {
        // The 64 by 32 texture holds the single 60 by 30 frame at its origin.
        writeImage("images/images.png", 64, 32);
        write("images/images.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
    <key>frames</key><dict>
        <key>common/button_normal.png</key><dict>
            <key>frame</key><string>{{0,0},{60,30}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{60,30}}</string>
            <key>sourceSize</key><string>{60,30}</string>
        </dict>
    </dict>
    <key>metadata</key><dict>
        <key>format</key><integer>2</integer>
        <key>size</key><string>{64,32}</string>
        <key>textureFileName</key><string>images.png</string>
    </dict>
</dict></plist>)");
    }

    // A map scene, running.
    MapScene* openMap() {
        // Assigning releases any scene held before; one 1/60 s frame is run so the replacement has
        // taken place when the caller looks.
        mapScene_ = MapScene::create();
        director->replaceScene(mapScene_.get());
        director->mainLoop(1.0f / 60);
        return mapScene_.get();
    }
    // nullptr until openMap has been called.
    MapLayer* map() const { return mapScene_ ? mapScene_->getMapLayer() : nullptr; }

    // The layer on top of the scene stack (the newest exclusive one).
    engine::Layer* topLayer() const {
        // mapScene_ is dereferenced unchecked, so openMap must come first. With one level there is
        // no dialog and nullptr is returned; otherwise it is the last layer of the last level.
        const auto& levels = mapScene_->getLevels();
        return levels.size() > 1 ? levels.back().back().get() : nullptr;
    }

    // Missing star nodes count as unlit, so the result is 0 to 6.
    static int visibleStars(engine::Node* flag) {
        int count = 0;
        for (int k = 1; k <= 6; ++k)
            if (auto* star = flag->getChildByName("star" + std::to_string(k)); star && star->isVisible()) ++count;
        return count;
    }

    engine::IntrusivePtr<MapScene> mapScene_;
};
