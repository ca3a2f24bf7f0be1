#pragma once
// The player's sound, music and full-screen choices, kept in the store as
// "yes"/"no", and the full-screen switch with its restart question.
namespace engine { class Ref; }

namespace shell {

bool isSoundEnabled();
void setSoundEnabled(bool on);
bool isMusicEnabled();
void setMusicEnabled(bool on);
bool useFullscreen();

// Inverts and saves the choice, updates the "fullscreen" macro and the item's
// image (its "on"/"off" parameter; the item may be null), and asks whether to
// quit now; the new mode shows at the next start.
void toggleFullscreen(engine::Ref* item);

} // namespace shell
