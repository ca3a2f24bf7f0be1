/*
 * Builds the macro table from the name and value attributes of each element in ini/sounds.xml,
 * then writes the built-in pairs over them. An unreadable file leaves only the built-in pairs.
 */
#include "shell/LaunchMacros.h"

#include <pugixml.hpp>

#include <utility>

#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"

namespace shell {

void setLaunchMacros() {
    namespace macros = xmlLoader::macros;
    pugi::xml_document sounds;
    if (xmlLoader::readDescription("ini/sounds.xml", sounds)) {
        // Only element children count, so comments and text between entries are skipped.
        for (auto entry : sounds.document_element().children())
            if (entry.type() == pugi::node_element) macros::set(entry.attribute("name").value(), entry.attribute("value").value());
    }
    const std::pair<const char*, const char*> builtIn[] = {
        {"sound_dir", "audio/sound_wav/"}, {"sound_ext", ".wav"}, {"music_dir", "audio/music_wav/"},
        {"music_ext", ".wav"}, {"MOBILE_visible", "yes"}, {"PLATFORM_PC", "no"}, {"PLATFORM_MOBILE", "yes"},
    };
    for (auto& [name, value] : builtIn) macros::set(name, value);
}

} // namespace shell
