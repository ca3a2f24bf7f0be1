// The platform services as this build answers them: later, on the main thread,
// with the persistent keys and analytics lines the game relies on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "platform/JsonText.h"
#include "platform/KeyValueStore.h"
#include "platform/ServicePlugin.h"
#include "platform/mlStatistic.h"

namespace fs = std::filesystem;

namespace {

// Each test gets fresh ServicePlugin, mlStatistic and Director singletons, a writable folder named
// after the process id where analytics.jsonl is written, and every log message in `logged`.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        ServicePlugin::destroyInstance();
        mlStatistic::destroyInstance();
        // The pending mark is set and read through the class itself, so it is reset here on its
        // own.
        ServicePlugin::setPurchasePending(false);
        folder = fs::temp_directory_path() / ("velmarch-platform-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::FileUtils::getInstance()->setWritablePath(folder.string());
        engine::setLogSink([this](const std::string& message, bool) { logged.push_back(message); });
    }
    void TearDown() override {
        ServicePlugin::destroyInstance();
        mlStatistic::destroyInstance();
        engine::Director::destroyInstance();
        // An empty sink detaches the lambda that captures this fixture before the fixture goes
        // away.
        engine::setLogSink({});
        engine::FileUtils::getInstance()->setWritablePath("");
        fs::remove_all(folder);
    }

    // Runs frames of the main loop's scheduler.
    static void advance(float seconds) {
        // Steps are 0.05 s each, and the 1e-4 slack keeps float rounding from adding a step. So
        // advance(0.1f) runs two updates and advance(2) runs forty, while any positive time under
        // 0.05 still runs one.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine::Director::getInstance()->getScheduler()->update(0.05f);
    }

    std::vector<std::string> analyticsLines() const {
        std::vector<std::string> lines;
        // A missing file reads as no lines.
        std::ifstream in(folder / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // True when a single logged line holds both `part` and "answered locally".
    bool loggedLocalAnswer(const std::string& part) const {
        for (const auto& line : logged)
            if (line.find(part) != std::string::npos && line.find("answered locally") != std::string::npos) return true;
        return false;
    }

    // The line without its "time" value, which is checked to be a plain number.
    static std::string withoutTime(const std::string& line) {
        // The key is 8 characters, so the number runs from at+8 to just before the final brace.
        // For {"event":"e","time":17} it is "17" and the result is {"event":"e"}. Only digits
        // pass, so a sign, a point or an empty value is reported.
        auto at = line.rfind(",\"time\":");
        if (at == std::string::npos || line.back() != '}') return "malformed: " + line;
        std::string seconds = line.substr(at + 8, line.size() - at - 9);
        if (seconds.empty() || seconds.find_first_not_of("0123456789") != std::string::npos) return "bad time: " + line;
        return line.substr(0, at) + "}";
    }

    fs::path folder;
    std::vector<std::string> logged;
    ServicePlugin& services() { return ServicePlugin::shared(); }
};

TEST_F(PlatformTest, RewardedVideoStartsThenFinishesLaterWithListenersInIdOrder) {
    std::vector<std::string> calls;
    // Listener ids, not the order of adding, decide firing order: 1 runs before 2.
    services().addRewardedVideoStartedListener(2, [&] { calls.push_back("started 2"); });
    services().addRewardedVideoStartedListener(1, [&] {
        calls.push_back("started 1");
        // Changes made while firing count from the next firing on.
        services().removeRewardedVideoStartedListener(2);
        services().addRewardedVideoStartedListener(0, [&] { calls.push_back("started 0"); });
    });
    services().addRewardedVideoFinishedListener(1, [&](bool success, int reward) {
        calls.push_back(std::string("finished ") + (success ? "ok " : "failed ") + std::to_string(reward));
    });

    // Nothing has fired 0.1 s before kVideoStartDelay. After a further kVideoFinishDelay the start
    // listeners have run in id order, with 2 still included and 0 not yet, and the finish listener
    // got success with reward 1.
    services().showRewardedVideo();
    advance(ServicePlugin::kVideoStartDelay - 0.1f);
    EXPECT_TRUE(calls.empty());
    advance(ServicePlugin::kVideoFinishDelay);
    EXPECT_EQ(calls, (std::vector<std::string>{"started 1", "started 2", "finished ok 1"}));

    // There is one analytics line per stage: when shown, when started and when finished, with the
    // started and finished flags turning to yes in that order.
    auto lines = analyticsLines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string prefix = R"({"event":"ad_rewardervideo","params":{"ad":"local",)";
    EXPECT_EQ(withoutTime(lines[0]), prefix + R"("finished":"no","started":"no"}})");
    EXPECT_EQ(withoutTime(lines[1]), prefix + R"("finished":"no","started":"yes"}})");
    EXPECT_EQ(withoutTime(lines[2]), prefix + R"("finished":"yes","started":"yes"}})");
    EXPECT_TRUE(loggedLocalAnswer("rewarded video finished"));
}

TEST_F(PlatformTest, PurchaseIsAnsweredLaterAndClearsThePendingMark) {
    // Both a success and a failure must arrive only after kPurchaseDelay. Each carries the full id
    // that productId builds from the ".gold1" suffix and clears the pending mark set just before
    // the purchase.
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "purchases set to fail" : "default");
        services().setPurchasesFail(fail);
        std::vector<std::pair<int, std::string>> answers;
        services().setPurchaseAnswerListener([&](int result, const std::string& id) { answers.emplace_back(result, id); });

        ServicePlugin::setPurchasePending(true);
        services().purchase(services().productId(".gold1"));
        advance(ServicePlugin::kPurchaseDelay - 0.1f);
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(ServicePlugin::isPurchasePending());
        advance(0.2f);
        int expected = fail ? ServicePlugin::kPurchaseFailure : ServicePlugin::kPurchaseSuccess;
        EXPECT_EQ(answers, (std::vector<std::pair<int, std::string>>{{expected, "com.velmarch.game.gold1"}}));
        EXPECT_FALSE(ServicePlugin::isPurchasePending());
    }
    // The failing pass is logged as a local answer.
    EXPECT_TRUE(loggedLocalAnswer("purchase failed"));
}

// Both a purchase and a video are in flight when the instance goes; two seconds of frames later,
// the old listener has not been called.
TEST_F(PlatformTest, AnswersOfAGoneInstanceAreDropped) {
    bool answered = false;
    services().setPurchaseAnswerListener([&](int, const std::string&) { answered = true; });
    services().purchase("com.velmarch.game.gold2");
    services().showRewardedVideo();
    ServicePlugin::destroyInstance();
    advance(2);
    EXPECT_FALSE(answered);
}

TEST_F(PlatformTest, ProductDetailsAreAnsweredFromTheCacheOnceKnown) {
    std::vector<ServicePlugin::ProductDetails> answers;
    auto collect = [&](const ServicePlugin::ProductDetails& details) { answers.push_back(details); };
    // The first request for a product is answered only after kPurchaseDelay. A later one is
    // answered inside the call, with the same title.
    services().requestProductDetails("com.velmarch.game.level3", collect);
    EXPECT_TRUE(answers.empty());
    advance(ServicePlugin::kPurchaseDelay + 0.1f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].productId, "com.velmarch.game.level3");
    EXPECT_FALSE(answers[0].price.empty());

    services().requestProductDetails("com.velmarch.game.level3", collect);
    ASSERT_EQ(answers.size(), 2u);  // at once, from the cache
    EXPECT_EQ(answers[1].title, answers[0].title);
}

TEST_F(PlatformTest, AnalyticsMergesAccumulatedParametersAndWritesThemOnSend) {
    auto& statistic = mlStatistic::shared();
    // Parameters accumulated for one event merge by key, with the later b replacing 2 by 3;
    // nothing is written until sendAll.
    statistic.accumulate("level", {{"a", "1"}, {"b", "2"}});
    statistic.accumulate("level", {{"b", "3"}, {"c", "say \"hi\"\n"}});
    EXPECT_TRUE(analyticsLines().empty());

    statistic.sendAll();
    auto lines = analyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    // Quotes and the newline inside a value are escaped in the line.
    EXPECT_EQ(withoutTime(lines[0]), R"({"event":"level","params":{"a":"1","b":"3","c":"say \"hi\"\n"}})");
    statistic.sendAll();  // sent events are forgotten
    EXPECT_EQ(analyticsLines().size(), 1u);

    statistic.accumulate("boss", {{"k", "v"}});
    // Passing true as the third argument writes the event at once, with the earlier k still merged
    // in, and leaves nothing accumulated.
    statistic.accumulate("boss", {{"n", "2"}}, true);
    lines = analyticsLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(withoutTime(lines[1]), R"({"event":"boss","params":{"k":"v","n":"2"}})");
    EXPECT_FALSE(statistic.hasAccumulated("boss"));
}

TEST(JsonTextTest, QuotesAnyBytesAsValidJson) {
    struct Case {
        std::string text, json;
    } cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"tab\there\r\n", R"("tab\there\r\n")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
        {"bad \xff end", R"("bad \ufffd end")"},
        {"cut \xc3", R"("cut \ufffd")"},
        {"overlong \xc0\xaf", R"("overlong \ufffd\ufffd")"},
        {"surrogate \xed\xa0\x80", R"("surrogate \ufffd\ufffd\ufffd")"},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonQuoted(c.text), c.json) << c.text;
}

TEST_F(PlatformTest, LeaderboardKeepsTheLargerValueAndShowsIt) {
    MemoryKeyValueStore store;
    services().setKeyValueStore(&store);
    // A lower value after a higher one leaves the saved record alone, so 70 survives the later 69.
    for (int value : {50, 20, 70, 69}) services().submitRecord(value);
    EXPECT_EQ(store.get("PlayServises_Leaderboard_record" + services().leaderboardId()), "70");
    EXPECT_EQ(services().record(), 70);

    services().showLeaderboard();  // no application here: the message goes to the log
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Current record: 70"), logged.end());
}

TEST_F(PlatformTest, ConnectionIsRememberedAndRenewedAtTheNextStart) {
    MemoryKeyValueStore store;
    services().setKeyValueStore(&store);
    // With no saved mark, init leaves the plugin unconnected even after a frame.
    services().init();
    advance(0.1f);
    EXPECT_FALSE(services().isConnected());  // never connected before

    // reportConnected saves the mark right away, with exactly one save.
    services().reportConnected();
    EXPECT_EQ(store.get("playServesesIsWasConnected"), "yes");
    EXPECT_EQ(store.saveCount(), 1);

    ServicePlugin::destroyInstance();  // the next run
    // The same store is handed to the new instance so init can find the mark.
    services().setKeyValueStore(&store);
    services().init();
    EXPECT_FALSE(services().isConnected());  // the answer comes on the main thread
    advance(0.1f);
    EXPECT_TRUE(services().isConnected());
}

TEST_F(PlatformTest, OfferwallPointsAreStoredAndAddedToCurrencyOne) {
    MemoryKeyValueStore store;
    services().setKeyValueStore(&store);
    std::vector<std::pair<int, int>> added;
    services().setAddCurrency([&](int currency, int amount) { added.emplace_back(currency, amount); });

    // The local request only logs an answer and adds nothing. Reported points are both saved under
    // tappoints and passed to the add-currency callback as currency 1.
    services().requestOfferwallPoints();
    advance(1);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(loggedLocalAnswer("offer wall"));

    services().reportOfferwallPoints(15);
    EXPECT_EQ(store.get("tappoints"), "15");
    EXPECT_EQ(added, (std::vector<std::pair<int, int>>{{1, 15}}));
}

// A headless application: opening an address is logged instead of run.
class HeadlessApp : public engine::Application {
public:
    // Headless mode is on for the app's lifetime and switched off in the destructor, so later
    // tests see it off.
    HeadlessApp() { setHeadless(true); }
    ~HeadlessApp() override { setHeadless(false); }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Without website.url in the executable folder, the log names the missing file; once the file
// exists, its path is what gets opened. openUrl hands the address on unchanged, space and
// semicolon included.
TEST_F(PlatformTest, WebsiteFileBesideTheExecutableGoesToTheApplication) {
    HeadlessApp app;
    services().setExecutableFolder(folder.string());
    services().openWebsite();
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("website.url"), std::string::npos) << logged.back();

    std::ofstream(folder / "website.url") << "[InternetShortcut]\nURL=https://example.org/\n";
    services().openWebsite();
    EXPECT_EQ(logged.back(), "open address (headless, not opened): " + (folder / "website.url").string());

    services().openUrl("https://example.org/a b;c");
    EXPECT_EQ(logged.back(), "open address (headless, not opened): https://example.org/a b;c");
}

}  // namespace
