/*
 * Turns build-script text into time-sorted orders, one per non-blank line after '#' comments are
 * cut, and collects a line-numbered error for every line it cannot read; bad lines are skipped,
 * not fatal.
 */
#include "battle/headless/BuildScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ml/text/NumberText.h"

namespace battle {
namespace {

bool readTime(const std::string& text, double& out) {
    const numbertext::Reading<float> time = numbertext::decimal(text);
    // Empty text, text not read cleanly and negative values are refused; the float reading is then
    // stored as a double.
    if (text.empty() || !time.clean || time.value < 0) return false;
    out = time.value;
    return true;
}

} // namespace

BuildScript BuildScript::parse(const std::string& text) {
    BuildScript script;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) tokens.push_back(word);
        if (tokens.empty()) continue;

        auto fail = [&](const std::string& why) {
            script.errors.push_back("line " + std::to_string(number) + ": " + why);
        };
        // Any line with other than three words, such as "t1 archer", is an error.
        if (tokens.size() != 3) {
            fail("expected 'PLACE TOWER TIME', 'upgrade PLACE TIME', 'sell PLACE TIME' or 'dig PLACE TIME'");
            continue;
        }
        BuildOrder order;
        order.line = number;
        if (!readTime(tokens[2], order.time)) {
            fail("bad time '" + tokens[2] + "' (seconds, 0 or more)");
            continue;
        }
        const std::string& verb = tokens[0];
        if (verb == "upgrade" || verb == "sell" || verb == "dig") {
            order.kind = verb == "upgrade" ? BuildOrder::kUpgrade : verb == "sell" ? BuildOrder::kSell : BuildOrder::kDig;
            order.place = tokens[1];
        } else {
            order.kind = BuildOrder::kBuild;
            order.place = tokens[0];
            order.tower = tokens[1];
        }
        script.orders.push_back(order);
    }
    // The stable sort keeps lines with the same time in file order, so two orders at 5 s run top
    // to bottom.
    std::stable_sort(script.orders.begin(), script.orders.end(),
                     [](const BuildOrder& a, const BuildOrder& b) { return a.time < b.time; });
    return script;
}

std::string describe(const BuildOrder& order) {
    switch (order.kind) {
    case BuildOrder::kBuild: return "build " + order.tower + " on " + order.place;
    case BuildOrder::kUpgrade: return "upgrade " + order.place;
    case BuildOrder::kSell: return "sell " + order.place;
    case BuildOrder::kDig: return "dig " + order.place;
    }
    return "";
}

} // namespace battle
