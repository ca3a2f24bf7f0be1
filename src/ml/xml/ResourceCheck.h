#pragma once
// Whether the images, atlas frames, fonts and sounds that descriptions name
// are in the resource folder. Each answer is empty when the resource is there
// (or only known at run time) and a message for the report otherwise.
#include <string>
#include <vector>

#include "ml/xml/DescriptionCheck.h"

namespace xmlcheck {

// An image file, or a frame "alias::frame" of the atlas the alias stands for:
// the atlas that ini/levelloadingscene.xml loads under that name, else
// "images/<alias>.plist".
std::string missingImage(const std::string& name);
// A bitmap or TrueType font file.
std::string missingFont(const std::string& file);
// A sound name after macro expansion (names with macros not defined yet are
// set at run time and pass).
std::string missingSound(const std::string& name);

// The atlas path an alias stands for.
std::string atlasOfAlias(const std::string& alias);

// Checks ini/sounds.xml: every entry's file must exist.
bool checkSoundTable(const std::string& path, const std::string& text, std::vector<Problem>& out);

// Forgets the atlases and aliases read so far (a new resource folder).
void resetResourceCheck();

} // namespace xmlcheck
