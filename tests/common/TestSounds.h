#pragma once
// Sound files for audio tests, made in memory.
#include <cstdint>
#include <string>

namespace testsounds {

// A WAV file of 8 kHz, 16-bit mono silence lasting `seconds`.
inline std::string silentWav(float seconds) {
    const uint32_t dataBytes = static_cast<uint32_t>(seconds * 8000) * 2;
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { wav += char(v & 0xff); wav += char(v >> 8); };
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
    wav += "data";
    u32(dataBytes);
    wav.append(dataBytes, '\0');
    return wav;
}

} // namespace testsounds
