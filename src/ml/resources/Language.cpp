/*
 * Keeps a table from key to texts, with one column per language code, plus aliases of codes, and
 * makes one column current. reload clears everything, reads the two text files and the alias file,
 * and then chooses from the saved choice, the forced code or the system language. choose resolves
 * aliases, falls back to en, and stores the choice in the user data and in the LOCALE macros
 * before it notifies listeners. string expands #...# parts recursively and replaces a whole key by
 * its text from the current column.
 */
#include "ml/resources/Language.h"

#include <cstdlib>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/FileUtils.h"
#include "ml/store/PackedDocument.h"
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"
#include "ml/xml/Macros.h"

namespace {
// Asks the application first; without one, the locale variables are tried in their usual order of
// precedence, and en when none of them is set.
std::string systemLanguageCode() {
    if (auto* app = engine::Application::getInstance()) return app->getCurrentLanguageCode();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return engine::Application::languageCodeFromLocale(value);
    }
    return "en";
}

std::string textOf(const pugi::xml_node& node) { return node.text().get(); }

// The texts are plain files (lang/ has no packed copies); bad XML is logged by the reader.
bool readLanguageFile(const std::string& path, pugi::xml_document& doc) {
    if (readDocument("", path, doc, ReadNotes::logged)) return true;
    // readDocument fails both for a missing file and for one that does not parse; the existence
    // check keeps the second case from being logged twice.
    if (!engine::FileUtils::getInstance()->isFileExist(path)) engine::log("cannot load xmlfile by path [" + path + "]");
    return false;
}
}

Language::Language() = default;

std::string Language::codeForSystemLanguage(const std::string& systemCode, const std::string& fallback) {
    // The match is exact; any code not in this table gives fallback.
    static const std::map<std::string, std::string> codes = {
        {"en", "en"}, {"zh", "ch"}, {"fr", "fr"}, {"it", "it"}, {"de", "de"}, {"es", "es"},
        {"nl", "nl"}, {"ru", "ru"}, {"ko", "ko"}, {"ja", "ja"}, {"hu", "hu"}, {"pt", "pt"},
        // Norwegian locales name the written form (Bokmål, Nynorsk) more often than "no".
        {"no", "no"}, {"nb", "no"}, {"nn", "no"},
        {"pl", "pl"}, {"tr", "tr"}, {"uk", "uk"},
    };
    auto it = codes.find(systemCode);
    return it == codes.end() ? fallback : it->second;
}

void Language::reload() {
    strings_.clear();
    aliases_.clear();
    // Reset before reading, so a missing lang.xml leaves en as the default and no forced code.
    defaultCode_ = "en";
    forcedCode_.clear();
    code_.clear();
    column_ = -1;

    readLanguages("lang/languages.xml");
    readLanguages("lang/languages_ext.xml");
    readAliases("lang/lang.xml");

    std::string choice = UserData::shared().getLanguage();
    // The forced code is used only when it names a column after alias resolution; otherwise the
    // system language decides.
    if (choice.empty() && !forcedCode_.empty() && columnOf(resolveAlias(forcedCode_)) >= 0) choice = forcedCode_;
    if (choice.empty()) choice = codeForSystemLanguage(systemLanguageCode(), defaultCode_);
    choose(choice);
}

void Language::readLanguages(const std::string& path) {
    pugi::xml_document doc;
    if (!readLanguageFile(path, doc)) {
        engine::log("WARNING!!! Language wasnt loaded. Cannot open laguages path [" + path + "]");
        return;
    }
    // The first element of each row is its key and the elements after it are its values by column;
    // the row keyed id holds the language codes that columnOf searches. A key found again in the
    // second file replaces the first file's row.
    for (pugi::xml_node row : doc.document_element().children()) {
        if (row.type() != pugi::node_element) continue;
        pugi::xml_node keyNode = row.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
        if (!keyNode) continue;
        std::vector<std::string> values;
        for (pugi::xml_node cell = keyNode.next_sibling(); cell; cell = cell.next_sibling())
            if (cell.type() == pugi::node_element) values.push_back(textOf(cell));
        strings_[textOf(keyNode)] = std::move(values);
    }
}

void Language::readAliases(const std::string& path) {
    pugi::xml_document doc;
    if (!readLanguageFile(path, doc)) {
        engine::log("WARNING!!! Language wasnt loaded. Cannot open laguages path [" + path + "]");
        return;
    }
    pugi::xml_node root = doc.document_element();
    defaultCode_ = root.attribute("default").as_string("en");
    forcedCode_ = root.attribute("force").as_string();
    for (pugi::xml_node entry : root.children()) {
        if (entry.type() != pugi::node_element) continue;
        // The first attribute of each entry maps an alias to a code; a later entry with the same
        // alias overwrites it.
        if (pugi::xml_attribute alias = entry.first_attribute()) aliases_[alias.name()] = alias.value();
    }
}

std::string Language::resolveAlias(const std::string& code) const {
    auto it = aliases_.find(code);
    return it == aliases_.end() ? code : it->second;
}

// Columns count from the first value after the key, so one index selects the same language in
// every row.
int Language::columnOf(const std::string& code) const {
    auto ids = strings_.find("id");
    if (ids == strings_.end()) return -1;
    for (size_t i = 0; i < ids->second.size(); ++i)
        if (ids->second[i] == code) return static_cast<int>(i);
    return -1;
}

void Language::setLanguage(const std::string& code) {
    if (choose(code)) UserData::shared().save();
}

bool Language::choose(const std::string& code) {
    std::string chosen = resolveAlias(code);
    int column = columnOf(chosen);
    if (column < 0) {
        // The fallback goes through the aliases as well, so en may itself be an alias.
        chosen = resolveAlias("en");
        column = columnOf(chosen);
    }
    // Without "en" in the list there is nothing sensible to fall back to.
    if (column < 0) return false;

    // The resolved code is stored, not the alias that was given.
    UserData::shared().setString(progress::kUserLanguage, chosen);
    xmlLoader::macros::set("LOCALE", chosen);
    xmlLoader::macros::set("LOCALE_DIR", chosen + "/");
    code_ = chosen;
    column_ = column;
    listeners_.fire();
    return true;
}

// A row shorter than the chosen column shows the English text, else nothing
// better is known than the key itself.
const std::string* Language::valueFor(const std::vector<std::string>& values) const {
    if (column_ >= 0 && static_cast<size_t>(column_) < values.size()) return &values[column_];
    int english = columnOf("en");
    if (english >= 0 && static_cast<size_t>(english) < values.size()) return &values[english];
    return nullptr;
}

// With depth 10, Score: #k# (not itself a key) becomes Score: followed by string(k, 9); k is a
// key, so it becomes its value after macros, localised at depth 8.
std::string Language::string(const std::string& text, int depth) const {
    // Depth 0 returns the text unchanged, which ends the recursion through texts that refer to
    // each other.
    if (depth <= 0) return text;
    std::string result;
    std::string rest = text;
    for (;;) {
        size_t open = rest.find('#');
        if (open == std::string::npos) break;
        size_t close = rest.find('#', open + 1);
        if (close == std::string::npos) break;
        // A # without a partner stays in rest together with everything after it.
        result += rest.substr(0, open);
        result += string(rest.substr(open + 1, close - open - 1), depth - 1);
        rest = rest.substr(close + 1);
    }
    if (column_ >= 0) {
        auto row = strings_.find(text);
        if (row == strings_.end()) {
            result += rest;
        } else if (const std::string* value = valueFor(row->second)) {
            // A whole text that is a key replaces what the parts produced; its value goes through
            // the macros and is then localised one level deeper.
            result = string(xmlLoader::macros::parse(*value), depth - 1);
        } else {
            result = text;
        }
    }
    return result;
}
