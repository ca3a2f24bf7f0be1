/*
 * Reads a weighted award table from XML, checks it, and draws awards by weight. load keeps the
 * parsed document and, for each element under the awards element, its node and weight plus the
 * total of the weights; drawIndex picks an index from those weights and buildAward turns that
 * element into a QuestAward by its type. check needs no loaded table and reports what load quietly
 * weighs as 0; drawing needs a load that found a weight above 0.
 */
#include "campaign/awards/ChestTable.h"

#include "engine/Log.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"

namespace {
// Weights read as the game reads them; a text that is no number weighs 0.
float weightOf(const pugi::xml_node& entry) { return xmlnumbers::real(entry, "probability", 0); }

bool isAwardType(const std::string& type) { return type == "award" || type == "awardgear"; }

pugi::xml_node awardsOf(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    // The awards element is the root itself or a child of it; when neither exists, the null node
    // has no children, so load finds no entry and check reports it.
    return std::string(root.name()) == "awards" ? root : root.child("awards");
}
}

std::vector<ChestTable::Problem> ChestTable::check(const pugi::xml_document& table) {
    std::vector<Problem> problems;
    const pugi::xml_node awards = awardsOf(table);
    if (!awards) {
        problems.push_back({table.document_element().offset_debug(), "chest table without an awards element: chests give nothing"});
        return problems;
    }
    float total = 0;
    int count = 0;
    for (const pugi::xml_node& entry : awards.children()) {
        if (entry.type() != pugi::node_element) continue;
        ++count;
        const std::string text = entry.attribute("probability").as_string();
        char* end = nullptr;
        // An empty or missing probability counts as 0 without a problem; for "2.5x" strtof stops
        // at the x, so end is not at the terminator and the entry is reported.
        const float weight = text.empty() ? 0 : std::strtof(text.c_str(), &end);
        if (!text.empty() && (end == text.c_str() || *end != '\0'))
            problems.push_back({entry.offset_debug(), "probability \"" + text + "\" is not a number"});
        else if (weight < 0)
            problems.push_back({entry.offset_debug(), "probability " + text + " is below 0"});
        else
            total += weight;
        const std::string type = entry.attribute("type").as_string();
        if (!isAwardType(type)) problems.push_back({entry.offset_debug(), "award type \"" + type + "\" is not \"award\" or \"awardgear\""});
    }
    if (count == 0) problems.push_back({awards.offset_debug(), "chest table holds no award: chests give nothing"});
    else if (total <= 0) problems.push_back({awards.offset_debug(), "every probability of the chest table is 0: chests give nothing"});
    return problems;
}

bool ChestTable::load(const std::string& path) {
    path_ = path;
    // entries_ holds nodes inside doc_, so it is cleared before doc_.reset frees them; a reload
    // starts from an empty table.
    entries_.clear();
    weights_.clear();
    total_ = 0;
    doc_.reset();
    if (!descriptionExists(path) || !xmlLoader::readDescription(path, doc_)) {
        engine::log("chests: no chest table [" + path + "]; chests give nothing");
        return false;
    }
    xmlnumbers::Source source(path);
    for (const pugi::xml_node& entry : awardsOf(doc_).children()) {
        if (entry.type() != pugi::node_element) continue;
        float weight = weightOf(entry);
        // A negative weight or an unknown type weighs 0, but the entry stays, so indexes keep the
        // element order.
        if (weight < 0 || !isAwardType(entry.attribute("type").as_string())) weight = 0;
        entries_.push_back(entry);
        weights_.push_back(weight);
        total_ += weight;
    }
    if (total_ <= 0) {
        // Drawing from weights of 0 would never end.
        engine::log("chests: no award of the chest table weighs above 0 [" + path + "]; chests give nothing");
        total_ = 0;
        return false;
    }
    return true;
}

int ChestTable::drawIndex(const std::function<int()>& random) const {
    // A failed or missing load leaves total_ at 0; returning here also keeps count from being 0 in
    // the modulo below.
    if (!canDraw()) return -1;
    const int count = static_cast<int>(weights_.size());
    // Each round keeps its pick with chance weight / total; a round this many
    // times the entries is as good as never reached.
    for (int round = 0; round < count * 10000; ++round) {
        const int index = random() % count;
        // Example: weights 1 and 3, total 4; random gives 1, so index 1, then 16384, so 0.75 > 0.5
        // and index 1 is kept. Over many rounds each index wins in proportion to its weight.
        if (weights_[size_t(index)] / total_ > static_cast<float>(random()) / 32768.0f) return index;
    }
    // After a successful load some weight is above 0, so this fallback finds an entry.
    for (int index = 0; index < count; ++index)
        if (weights_[size_t(index)] > 0) return index;
    return -1;
}

engine::IntrusivePtr<QuestAward> ChestTable::buildAward(int index) const {
    if (index < 0 || size_t(index) >= entries_.size()) return nullptr;
    const pugi::xml_node entry = entries_[size_t(index)];
    const std::string type = entry.attribute("type").as_string();
    // An unregistered type, or a built object that is no QuestAward, gives null.
    engine::IntrusivePtr<engine::Ref> made = Factory::shared().isRegistered(type) ? Factory::shared().build(type) : nullptr;
    engine::IntrusivePtr<QuestAward> award(dynamic_cast<QuestAward*>(made.get()));
    if (!award) return nullptr;
    xmlnumbers::Source source(path_);
    award->load(entry);
    return award;
}

engine::IntrusivePtr<QuestAward> ChestTable::drawAward(const std::function<int()>& random) const {
    return buildAward(drawIndex(random));
}
