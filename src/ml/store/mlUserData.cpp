/*
 * Keeps the save as one pugixml document, loaded on first use by every operation through load.
 * Load picks, among the packed file, the backup and the plain file, the accepted copy with the
 * highest serial and copies refused files aside. When the chosen copy is not the backup, load
 * rewrites the backup from it. Keys are child elements with a "value" attribute, under the root or
 * the selected profile's element found by keyParent. Setters touch memory only; save raises the
 * serial and writes the packed, then the plain file.
 */
#include "ml/store/mlUserData.h"
#include "ml/store/ProgressKeys.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>
#include <locale>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/store/AtomicFile.h"
#include "ml/store/StoreSettings.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Values.h"

namespace {

constexpr const char* kEntryName = "savedata.xml";
// Counts the saves; the load takes the copy written last.
constexpr const char* kSerialAttribute = "serial";
// The game writes root, profile, key: anything much deeper is no save of ours,
// and would cost a great deal to write back out.
constexpr int kMaxSaveDepth = 8;

// The classic locale makes a float always use '.' as its point whatever the process locale, which
// is what getFloat's reader expects by default.
template <typename Number>
std::string numberText(Number value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// ASCII-only name rules: a letter or '_' first, then also digits, '-' and '.'; ':' and non-ASCII
// letters are refused.
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Walks without recursion: the depth is the file's to choose.
bool deeperThan(const pugi::xml_node& top, int limit) {
    // Pre-order walk in which the root element is depth 1 and its children depth 2. With limit 8,
    // an element at depth 9 returns true as soon as it is reached. The climb stops at top, so
    // siblings of top are never visited.
    int depth = 0;
    pugi::xml_node node = top.first_child();
    if (node) depth = 1;
    while (node) {
        if (depth > limit) return true;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (!node || node == top) break;
        node = node.next_sibling();
    }
    return false;
}

// A missing, non-numeric or negative serial reads 0, so such a copy loses to any copy with a
// serial above 0.
unsigned long long serialOf(const pugi::xml_document& document) {
    return numbertext::whole(document.document_element().attribute(kSerialAttribute).value()).value;
}

} // namespace

bool mlUserData::isValidKey(const std::string& key) {
    if (key.empty() || !isNameStart(key[0])) return false;
    for (char c : key)
        if (!isNameChar(c)) return false;
    return true;
}

// The device id written here is what acceptDocument checks, so a fresh save is accepted by this
// build on its next load.
XmlDocumentPtr mlUserData::freshDocument() {
    auto document = std::make_shared<pugi::xml_document>();
    document->append_child("root").append_child("device").append_attribute("id").set_value(
        std::string(store_settings::kDeviceText).c_str());
    return document;
}

// A document with no device element is adopted: the element is added in memory and reaches disk
// with the next save.
bool mlUserData::acceptDocument(pugi::xml_document& document) {
    pugi::xml_node root = document.document_element();
    if (!root) return false;
    pugi::xml_node device = root.child("device");
    if (device) return store_settings::kDeviceText == device.attribute("id").value();
    device = root.append_child("device");
    device.append_attribute("id").set_value(std::string(store_settings::kDeviceText).c_str());
    return true;
}

// For a missing, unreadable or relative path and for an empty file, refusal stays empty, so load
// keeps no copy; every other rejection names its reason.
XmlDocumentPtr mlUserData::readCopy(const std::string& path, bool packed, std::string& refusal) {
    refusal.clear();
    // Only ever the save folder itself: a relative name would be looked up
    // among the game's resources.
    if (!engine::FileUtils::isAbsolutePath(path)) return nullptr;
    auto bytes = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!bytes) return nullptr;
    XmlDocumentPtr document;
    if (packed) {
        document = readPackedDocumentFromMemory(*bytes, kEntryName);
    } else {
        document = std::make_shared<pugi::xml_document>();
        parseXmlText(*document, *bytes);
    }
    pugi::xml_node root = document->document_element();
    if (!root) {
        // An empty file is what an interrupted first write leaves: nothing to keep.
        if (!bytes->empty()) refusal = "damaged";
        return nullptr;
    }
    if (deeperThan(*document, kMaxSaveDepth)) {
        refusal = "nested deeper than any save";
        return nullptr;
    }
    if (!acceptDocument(*document)) {
        refusal = "written by another build";
        return nullptr;
    }
    // A newer game may store what this one would misread and then write back over.
    const numbertext::Reading<int> version = numbertext::integer(root.child(progress::kVersion.c_str()).attribute("value").value());
    if (version.value > progress::kVersionCurrent) {
        refusal = "written by a newer game (version " + std::to_string(version.value) + ")";
        return nullptr;
    }
    return document;
}

// The stamp is UTC to the second; taken names get "-2" up to "-999". copy_file without options
// fails on an existing file, so beyond that the failure is only logged.
void mlUserData::keepRefused(const std::string& path, const std::string& refusal) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (gmtime_r(&now, &parts)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    std::error_code ec;
    std::string kept = path + ".refused-" + stamp;
    for (int n = 2; std::filesystem::exists(kept, ec) && n < 1000; ++n)
        kept = path + ".refused-" + stamp + "-" + std::to_string(n);
    // A copy, not a move: the original stays where the next save or backup write replaces it.
    if (std::filesystem::copy_file(path, kept, ec))
        engine::log("userdata: " + path + " refused (" + refusal + "); kept as " + kept);
    else
        engine::log("userdata: " + path + " refused (" + refusal + ") and could not be kept: " + ec.message());
}

void mlUserData::load() {
    if (packedPath_.empty()) {
        std::string folder = engine::FileUtils::getInstance()->getWritablePath();
        packedPath_ = folder + "savedata.dat";
        plainPath_ = folder + "savedata.xml";
        backupPath_ = folder + "savedata2.dat";
    }
    // Later calls return here at once, so calling load at the top of every operation costs only
    // this check, and the paths above are computed once.
    if (document_) return;

    // Every whole copy of this build competes; the one saved last wins, and
    // on a tie the packed copy, then the backup, then the plain copy.
    enum Copy { Packed, Backup, Plain };
    const std::pair<const std::string*, bool> copies[] = {{&packedPath_, true}, {&backupPath_, true}, {&plainPath_, false}};
    int chosen = -1;
    for (int copy = Packed; copy <= Plain; ++copy) {
        std::string refusal;
        auto document = readCopy(*copies[copy].first, copies[copy].second, refusal);
        // Copies that are missing or empty leave refusal empty and are skipped silently.
        if (!refusal.empty()) keepRefused(*copies[copy].first, refusal);
        if (!document) continue;
        unsigned long long serial = serialOf(*document);
        // Strictly greater, so on equal serials the copy read earlier stays. Example: packed 7,
        // backup 7, plain 8 picks plain; packed 7, backup 7, plain 7 picks packed.
        if (chosen < 0 || serial > serial_) {
            document_ = document;
            serial_ = serial;
            chosen = copy;
        }
    }
    // With no acceptable copy, the files are left untouched until the first save, and the fresh
    // document starts from serial 0.
    if (chosen < 0) {
        document_ = freshDocument();
        serial_ = 0;
        return;
    }
    // The backup keeps the last sound load; restoring from it leaves it as it is.
    if (chosen != Backup && !writePackedDocument(backupPath_, kEntryName, *document_))
        engine::errorLog("userdata: cannot write the backup " + backupPath_);
}

const pugi::xml_document& mlUserData::document() {
    load();
    return *document_;
}

// The serial_ of the loaded copy is kept, so the next save of the cleared document outranks the
// files it replaces. Clearing profile_ sends later keys to the root.
void mlUserData::clearDocument() {
    load();
    document_ = freshDocument();
    profile_.clear();
}

// The serial rises in memory before writing, even if the writes fail. It saturates instead of
// wrapping to 0, which would make this save lose to every older copy.
bool mlUserData::save() {
    load();
    if (serial_ < std::numeric_limits<unsigned long long>::max()) ++serial_;
    pugi::xml_node root = document_->document_element();
    if (!root) root = document_->append_child("root");
    pugi::xml_attribute serial = root.attribute(kSerialAttribute);
    if (!serial) serial = root.append_attribute(kSerialAttribute);
    serial.set_value(serial_);

    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(std::filesystem::path(packedPath_).parent_path().string());
    bool packedWritten = writePackedDocument(packedPath_, kEntryName, *document_);
    if (!packedWritten) engine::errorLog("userdata: cannot write " + packedPath_);
    // Both writes are attempted whatever the first returned. After a partial failure, one file may
    // hold the new serial while save returns false.
    bool plainWritten = writeFileAtomically(plainPath_, indentedXmlText(*document_));
    if (!plainWritten) engine::errorLog("userdata: cannot write " + plainPath_);
    return packedWritten && plainWritten;
}

// With no profile, the root holds the keys. With create false, a missing root or profile element
// gives a null node, whose pugixml lookups yield empty values, so getters read their defaults.
pugi::xml_node mlUserData::keyParent(bool create) {
    pugi::xml_node root = document_->document_element();
    if (!root) {
        if (!create) return {};
        root = document_->append_child("root");
    }
    if (profile_.empty()) return root;
    pugi::xml_node profile = root.child(profile_.c_str());
    if (!profile && create) profile = root.append_child(profile_.c_str());
    return profile;
}

pugi::xml_node mlUserData::keysNode() {
    load();
    return keyParent(false);
}

std::string mlUserData::getString(const std::string& key, const std::string& defaultValue) {
    load();
    if (!isValidKey(key)) return defaultValue;
    const char* value = keyParent(false).child(key.c_str()).attribute("value").value();
    // An empty value is indistinguishable from a missing one: after setString(k, "") the call
    // getString(k, "x") gives "x".
    return *value ? std::string(value) : defaultValue;
}

void mlUserData::setString(const std::string& key, const std::string& value) {
    load();
    if (!isValidKey(key)) {
        engine::debugLog("userdata: refused key [" + key + "]");
        return;
    }
    // Creates the root and the profile element when missing; the first element with the key's name
    // is reused.
    pugi::xml_node parent = keyParent(true);
    pugi::xml_node element = parent.child(key.c_str());
    if (!element) element = parent.append_child(key.c_str());
    pugi::xml_attribute attribute = element.attribute("value");
    if (!attribute) attribute = element.append_attribute("value");
    attribute.set_value(value.c_str());
}

// Emptying profile_ for the write makes keyParent return the root; the swap back restores the
// selection.
void mlUserData::setStringAtRoot(const std::string& key, const std::string& value) {
    std::string profile;
    profile.swap(profile_);
    setString(key, value);
    profile_.swap(profile);
}

bool mlUserData::getBool(const std::string& key, bool defaultValue) {
    // The default goes in as text: with true, a missing key reads "yes" and so true. A stored "1"
    // or "YES" reads false.
    std::string value = getString(key, defaultValue ? "yes" : "no");
    return value == "yes" || value == "Yes" || value == "true" || value == "True";
}

void mlUserData::setBool(const std::string& key, bool value) { setString(key, value ? "yes" : "no"); }

int mlUserData::getInt(const std::string& key, int defaultValue) {
    // Example: "12abc" reads 12, "abc" reads 0, and a number past INT_MAX reads INT_MAX.
    return numbertext::integer(getString(key, std::to_string(defaultValue))).value;  // the leading number, as a stream reads it
}

// Example with low 1 and high 5: a stored "9" reads 5 and is logged as outside 1..5; "x" reads 0,
// unclean, and is clamped to 1.
int mlUserData::getInt(const std::string& key, int defaultValue, int low, int high) {
    const std::string text = getString(key, std::to_string(defaultValue));
    const numbertext::Reading<int> reading = numbertext::integer(text);
    const int kept = std::clamp(reading.value, low, high);
    if (!reading.clean || kept != reading.value) {
        // Deduplicated by the whole line across all keys for the life of the process, so each
        // distinct problem is logged once.
        static std::set<std::string> logged;
        const std::string line = "userdata: [" + key + "] " + numbertext::quoted(text) +
                                 (reading.clean ? " is outside " + std::to_string(low) + ".." + std::to_string(high)
                                                : std::string(" is not a whole number")) +
                                 ", read as " + std::to_string(kept);
        if (logged.insert(line).second) engine::log(line);
    }
    return kept;
}

void mlUserData::setInt(const std::string& key, int value) { setString(key, std::to_string(value)); }

unsigned mlUserData::getUInt(const std::string& key, unsigned defaultValue) {
    // A negative stored number reads 0, and one past UINT_MAX reads UINT_MAX.
    return numbertext::whole(getString(key, std::to_string(defaultValue))).value;
}

void mlUserData::setUInt(const std::string& key, unsigned value) { setString(key, std::to_string(value)); }

float mlUserData::getFloat(const std::string& key, float defaultValue) {
    // A stored "A..B" gives a new random value on each read.
    return numbertext::real(getString(key, numberText(defaultValue))).value;
}

void mlUserData::setFloat(const std::string& key, float value) { setString(key, numberText(value)); }

std::string mlUserData::getLanguage() { return getString(progress::kUserLanguage, ""); }

// An empty name returns keys to the root. The profile name is written at the root, then the
// activation flag inside the newly selected profile; nothing is saved here.
void mlUserData::selectProfile(const std::string& name) {
    if (!name.empty() && !isValidKey(name)) {
        engine::debugLog("userdata: refused profile [" + name + "]");
        return;
    }
    load();
    profile_ = name;
    setStringAtRoot(progress::kCurrentProfile, name);
    setBool(progress::kProfileActivated, true);
}
