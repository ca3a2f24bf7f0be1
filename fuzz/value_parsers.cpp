// Feeds arbitrary text to every value syntax of descriptions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "ml/text/NumberText.h"
#include "ml/xml/PropertyHandlers.h"
#include "ml/xml/Values.h"

// Every parser gets the same text and its result is thrown away; only a crash, a hang or a leak
// counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The design size is set on every input before the value parsers run.
    xmlvalues::setDesignSizeForTests({1366, 768});
    (void)numbertext::real(text);
    (void)numbertext::real(text, numbertext::Comma::IsPoint);
    (void)numbertext::integer(text);
    (void)numbertext::whole(text);
    (void)xmlvalues::toPoint(text);
    (void)xmlvalues::toRect(text);
    (void)xmlvalues::toColor(text);
    (void)xmlvalues::toKeyValues(text);
    // Both position parsers write into this one point, and its value is never read.
    engine::Vec2 p;
    (void)xmlLoader::positionFromInterval(text, p);
    (void)xmlLoader::positionFromRadius(text, p);
    // Created once and retained, so the same node lives across all inputs and each input's
    // applyStretch acts on it, starting from a 100x100 content size.
    static engine::Node* node = [] {
        engine::Node* n = engine::Node::create();
        n->retain();
        n->setContentSize({100, 100});
        return n;
    }();
    xmlLoader::applyStretch(node, text);
    return 0;
}
