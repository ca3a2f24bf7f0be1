#pragma once
// The macro table the descriptions expect from the game's start: the pairs of
// ini/sounds.xml, then the built-in sound and music folders and platform
// switches (written after the file's pairs, so they win).
namespace shell {

void setLaunchMacros();

} // namespace shell
