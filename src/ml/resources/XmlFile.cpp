/*
 * doc is reset before reading, so the read-failure path returns it empty; parsing is load_buffer
 * with default options on the bytes found through the search paths.
 */
#include "ml/resources/XmlFile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

pugi::xml_parse_result readXmlDocument(const std::string& path, pugi::xml_document& doc) {
    doc.reset();
    auto text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!text) {
        engine::log("cannot load xmlfile by path [" + path + "]");
        pugi::xml_parse_result result;
        result.status = pugi::status_file_not_found;
        return result;
    }
    return doc.load_buffer(text->data(), text->size());
}
