// Feeds arbitrary bytes to the store as a save: as the plain copy, or as the
// document inside the packed copy. Loading, the typed reads, the level-result
// operations and the next save must never crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "ml/store/PackedFile.h"
#include "ml/store/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        fuzzsupport::silenceLog();
        std::string path = fuzzsupport::scratchFolder() + "/save";
        engine::FileUtils::getInstance()->setWritablePath(path);
        return engine::FileUtils::getInstance()->getWritablePath();
    }();
    if (size == 0) return 0;
    // The first byte says where the rest goes.
    const uint8_t where = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const char* name : {"savedata.dat", "savedata.xml", "savedata2.dat"}) std::remove((folder + name).c_str());
    if (where & 1) fuzzsupport::writeFile(folder + "savedata.xml", text);
    else fuzzsupport::writeFile(folder + "savedata.dat", packed::encodeEntry("savedata.xml", text));
    if (where & 2) fuzzsupport::writeFile(folder + "savedata2.dat", packed::encodeEntry("savedata.xml", text));

    UserData::destroyInstance();
    UserData& store = UserData::shared();
    const int passed = store.getInt("level_passed", 0);
    (void)store.getFloat("sound_volume", 1.f);
    (void)store.getBool("sound_enabled", true);
    (void)store.getUInt("gold", 0);
    store.setLevelComplete(passed);
    store.setLevelStars(passed, where & 4 ? 1 : 0, 3);
    store.addReplay(passed, 0);
    store.addBonusItem("dynamite", -5);
    store.setLevelBestScore(passed, 100);
    if (where & 8) store.selectProfile(store.getString("current", "p1"));
    store.save();
    UserData::destroyInstance();
    return 0;
}
