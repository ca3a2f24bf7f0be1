#pragma once
// Texts shown to the player, by key, in the chosen language. Keys and their
// texts come from lang/languages.xml and lang/languages_ext.xml (one column
// per language); lang/lang.xml gives the default, a forced language and
// aliases of language codes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Singlton.h"
#include "ml/resources/ListenerList.h"

// Loaded at its first use (onCreated); existing() serves listeners leaving late.
class Language : public engine::Singlton<Language> {
public:

    // The localised text: parts between two "#" are localised on their own;
    // a whole text that is a key becomes its value, itself localised again,
    // down to `depth` levels. With no language chosen only the parts are kept.
    std::string string(const std::string& text, int depth = 10) const;

    // Chooses a language by code (or alias); an unknown code chooses "en".
    // The choice is kept in the save as "userlanguage" and saved at once.
    void setLanguage(const std::string& code);
    // Empty until a language is chosen.
    const std::string& currentLanguage() const { return code_; }

    // Called after every change of language.
    void addListener(int id, std::function<void()> listener) { listeners_.add(id, std::move(listener)); }
    void removeListener(int id) { listeners_.remove(id); }

    // Reads the three files again and chooses the language: the player's
    // choice, else the forced one, else the system's.
    void reload();

    // The game's code for a two-letter system language code ("zh" is "ch" here);
    // `fallback` for languages the game does not know.
    static std::string codeForSystemLanguage(const std::string& systemCode, const std::string& fallback);

private:
    friend class engine::Singlton<Language>;
    Language();
    void onCreated() { reload(); }
    // Makes the language current; false when neither it nor "en" is in the list.
    bool choose(const std::string& code);
    void readLanguages(const std::string& path);
    void readAliases(const std::string& path);
    std::string resolveAlias(const std::string& code) const;
    int columnOf(const std::string& code) const;
    const std::string* valueFor(const std::vector<std::string>& values) const;

    std::map<std::string, std::vector<std::string>> strings_;
    std::map<std::string, std::string> aliases_;
    std::string defaultCode_ = "en";
    std::string forcedCode_;
    std::string code_;
    int column_ = -1;
    ListenerList<> listeners_;
};
