// Feeds arbitrary bytes to the packed-file reader: it must never read past
// the end, allocate from a length it did not check, or crash on any input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ml/store/PackedDocument.h"
#include "ml/store/PackedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readPackedDocumentFromMemory(bytes, "savedata.xml");
    packed::readEntries(bytes);
    packed::unscramble(bytes);
    return 0;
}
