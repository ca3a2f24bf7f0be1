#pragma once
// The game's persistent store: one XML document of text values addressed by
// key, kept in the writable folder as "savedata.dat" (packed, read first),
// "savedata.xml" (plain) and "savedata2.dat" (backup of the last sound load),
// all in the save folder and nowhere else. The document loads on the first
// call of any operation, from the whole copy saved last (a copy it refuses is
// kept beside it under another name); setters change it in memory only, and
// `save` writes it out.
#include <string>

#include "ml/store/PackedDocument.h"

class mlUserData {
public:
    mlUserData() = default;
    virtual ~mlUserData() = default;
    mlUserData(const mlUserData&) = delete;
    mlUserData& operator=(const mlUserData&) = delete;

    // Writes "savedata.dat", then "savedata.xml", each replaced as a whole.
    // False (and a log line) when either could not be written.
    virtual bool save();

    // A missing key and an empty value both read as the default.
    std::string getString(const std::string& key, const std::string& defaultValue = "");
    void setString(const std::string& key, const std::string& value);
    // Bypasses the selected profile for this one write.
    void setStringAtRoot(const std::string& key, const std::string& value);

    // True only for "yes", "Yes", "true" and "True".
    bool getBool(const std::string& key, bool defaultValue = false);
    void setBool(const std::string& key, bool value);
    // The leading decimal number of the text; 0 when it starts otherwise.
    int getInt(const std::string& key, int defaultValue = 0);
    // The same, kept within [low, high]: a value outside it, or a text that is
    // no clean number, is logged once and read as the nearest value allowed.
    int getInt(const std::string& key, int defaultValue, int low, int high);
    void setInt(const std::string& key, int value);
    unsigned getUInt(const std::string& key, unsigned defaultValue = 0);
    void setUInt(const std::string& key, unsigned value);
    // A decimal, or two joined by ".." for a random value between them.
    float getFloat(const std::string& key, float defaultValue = 0.f);
    void setFloat(const std::string& key, float value);

    std::string getLanguage();

    // Keys then live inside the profile's element; "current" at the root
    // names it and "activated" inside it marks it.
    void selectProfile(const std::string& name);
    const std::string& currentProfile() const { return profile_; }

    const pugi::xml_document& document();
    // Replaces the document by an empty one (the player's "clear all
    // progress"); the files change with the next save.
    void clearDocument();

    // Keys are element names, so only XML names can be stored; any other key
    // is refused (reads give the default, writes do nothing) rather than
    // written into a save that would no longer parse.
    static bool isValidKey(const std::string& key);

protected:
    void load();
    // The element holding the keys of the selected profile (or the root); null when absent.
    pugi::xml_node keysNode();

private:
    // A document from this build: it has a document element, and its device
    // text matches (a missing one is added).
    static bool acceptDocument(pugi::xml_document& document);
    static XmlDocumentPtr freshDocument();
    // One copy in the save folder when it is whole, of this build and shaped
    // like a save; null otherwise, with why in `refusal` when the file was there.
    static XmlDocumentPtr readCopy(const std::string& path, bool packed, std::string& refusal);
    // A copy the load refused is kept beside it ("<file>.refused-<time>"): the
    // next save would overwrite what may be the player's only progress.
    static void keepRefused(const std::string& path, const std::string& refusal);
    pugi::xml_node keyParent(bool create);

    XmlDocumentPtr document_;
    std::string profile_;
    std::string packedPath_;
    std::string plainPath_;
    std::string backupPath_;
    // Of the document held: the save it came from, raised by every save.
    unsigned long long serial_ = 0;
};
