/*
 * Keeps every level's figures, read from the level table and from each level's map file, and pays
 * out level-end gold and stars. load reads the starting grant and the table, then each listed
 * level's map through readMapFile. award, entryCost and maxStars answer from that store.
 * recordResult turns a result into campaign gold and newly earned stars and records per level how
 * many stars were paid. The destructor unhooks the table from the battle board when this table is
 * the one registered.
 */
#include "battlescene/loading/LevelParams.h"

#include <algorithm>
#include <climits>

#include "battle/board/GameBoard.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/waves/WaveSeams.h"
#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"

namespace {

int childElementCount(const pugi::xml_node& parent) {
    int count = 0;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

// A figure of a mode's section, else of the map's top element.
int modeFigure(const pugi::xml_node& section, const pugi::xml_node& root, const char* name) {
    // Example: a startscore on <hard> wins over the root's, and without one the root's is used;
    // when the section is the root itself, both reads are the same.
    if (section.attribute(name)) return xmlnumbers::integer(section, name, 0);
    return xmlnumbers::integer(root, name, 0);
}

// Sums that cannot wrap, whatever a damaged table or save holds.
int saturatedSum(long long a, long long b) { return int(std::clamp(a + b, (long long)INT_MIN, (long long)INT_MAX)); }

} // namespace

LevelParams::~LevelParams() {
    // The board must not keep asking a table that is gone.
    if (&battle::levelTable() == this) battle::setLevelTable(nullptr);
}

void LevelParams::load(const std::string& levelsFile, const std::string& grantFile) {
    // Cleared first, so a reload or a failed read leaves no figures from before.
    levels_.clear();
    startingGrant_ = 0;

    pugi::xml_document grant;
    if (xmlLoader::readDescription(grantFile, grant) && grant.document_element()) {
        xmlnumbers::Source source(grantFile);
        // The grant is the value of <default>, and 0 when it is missing.
        startingGrant_ = xmlnumbers::integer(grant.document_element().child("default"), "value", 0);
    } else {
        engine::log("LevelParams: cannot read the starting grant [" + grantFile + "]; it is 0");
    }

    pugi::xml_document doc;
    if (!xmlLoader::readDescription(levelsFile, doc) || !doc.document_element()) {
        engine::log("LevelParams: cannot read the level table [" + levelsFile +
                    "]; every award, entry cost and star count is 0");
        return;
    }
    xmlnumbers::Source source(levelsFile);
    for (pugi::xml_node element : doc.document_element().children()) {
        if (element.type() != pugi::node_element) continue;
        // An element without an index counts as level 0.
        const int index = xmlnumbers::integer(element, "index", 0);
        Level level;  // a later element of the same index replaces the earlier one whole
        // A missing star figure defaults to 1, and the hard figures default to 0.
        level.starAwards = {xmlnumbers::integer(element, "star1", 1), xmlnumbers::integer(element, "star2", 1),
                            xmlnumbers::integer(element, "star3", 1)};
        level.hardAward = xmlnumbers::integer(element, "starhard", 0);
        level.hardStars = xmlnumbers::integer(element, "starshard", 0);
        level.excludeText = element.attribute("excludetext").value();
        levels_[index] = std::move(level);
    }
    // Each map file once, after the table, so the number source stays the table's above.
    for (auto& [index, level] : levels_) readMapFile(index, level);
}

void LevelParams::readMapFile(int levelIndex, Level& level) {
    const std::string path = GameBoard::mapFile(levelIndex);
    if (!descriptionExists(path)) return;  // a level still to be made: its figures stay 0
    pugi::xml_document doc;
    if (!xmlLoader::readDescription(path, doc) || !doc.document_element()) {
        engine::log("LevelParams: cannot read the map file [" + path + "]; its start gold, lives and waves are 0");
        return;
    }
    xmlnumbers::Source source(path);
    const pugi::xml_node root = doc.document_element();
    // A missing <normal> or <hard> section falls back to the top element.
    pugi::xml_node normal = root.child("normal");
    if (!normal) normal = root;
    pugi::xml_node hard = root.child("hard");
    if (!hard) hard = root;
    level.startScore = {modeFigure(normal, root, "startscore"), modeFigure(hard, root, "startscore")};
    level.lives = {modeFigure(normal, root, "healths"), modeFigure(hard, root, "healths")};
    // The exclude text is read from the normal section only.
    level.exclude = normal.attribute("exclude").value();
    // Waves are counted as element children, one per wave per mode.
    level.waveCount = {childElementCount(root.child("waves")), childElementCount(root.child("waves_hard"))};
}

void LevelParams::payStartingGrant() {
    UserData& store = UserData::shared();
    // The grant is paid once per save: the key stays set afterwards.
    if (store.getInt(progress::kStartingGrantPaid, 0) != 0) return;
    store.setInt(progress::kStartingGrantPaid, 1);
    // The currency's save writes the key with it; a grant of 0 still marks the player.
    if (startingGrant_ != 0) ScoreCounter::shared().add(ScoreCounter::kCampaign, startingGrant_, true);
    else store.save();
}

const LevelParams::Level* LevelParams::level(int levelIndex) const {
    auto found = levels_.find(levelIndex);
    return found == levels_.end() ? nullptr : &found->second;
}

int LevelParams::award(int levelIndex, int stars, bool hardMode) const {
    const Level* entry = level(levelIndex);
    if (!entry || stars <= 0) return 0;
    // Hard mode uses its one figure whatever the stars; otherwise stars above 3 count as 3. The
    // figure is doubled, so a star2 of 50 pays 100.
    const long long figure = hardMode ? entry->hardAward : entry->starAwards[size_t(std::min(stars, 3) - 1)];
    return int(std::clamp(2 * figure, (long long)INT_MIN, (long long)INT_MAX));
}

int LevelParams::entryCost(int levelIndex, bool hardMode) const {
    const Level* entry = level(levelIndex);
    return entry ? entry->entryCost[hardMode ? kHard : kNormal] : 0;
}

int LevelParams::maxStars(int levelIndex, bool hardMode) const {
    const Level* entry = level(levelIndex);
    if (!entry) return 0;
    // Hard mode reads the table's figure. Normal mode gives the number of star figures, which is
    // three for each level read from the table.
    return hardMode ? entry->hardStars : int(entry->starAwards.size());
}

void LevelParams::recordResult(int levelIndex, int stars) {
    const battle::WaveBoard* board = battle::waveBoard();
    // Without a wave board the result counts as normal mode.
    recordResult(levelIndex, stars, board && board->gameMode() == kHard);
}

void LevelParams::recordResult(int levelIndex, int stars, bool hardMode) {
    ScoreCounter& counter = ScoreCounter::shared();
    const int gold = award(levelIndex, stars, hardMode);
    // Gold is paid on every result; stars are paid only once per level.
    if (gold != 0) counter.add(ScoreCounter::kCampaign, gold, true);
    if (stars <= 0) return;

    const Level* entry = level(levelIndex);
    // A hard-mode result is worth 3 plus the level's hard stars.
    const long long worth = hardMode ? 3LL + (entry ? entry->hardStars : 0) : stars;
    UserData& store = UserData::shared();
    const std::string key = progress::levelStarsPaid(levelIndex);
    // A negative count in a damaged save would pay out stars without end.
    const int paid = store.getInt(key, 0, 0, INT_MAX);
    // Only the gain over what was paid counts. With 2 paid, 3 stars pay 1, and a later 1 star pays
    // nothing. In hard mode with 2 hard stars, worth 5 over 3 paid pays 2.
    const int added = int(std::clamp(worth - paid, 0LL, (long long)INT_MAX));
    if (added == 0) return;
    // The key first, so the currency's save carries both.
    store.setInt(key, saturatedSum(paid, added));
    counter.add(ScoreCounter::kStars, added, true);
}
