/*
 * Checks that a decoration element whose x attribute carries a stray letter still yields a
 * decoration at the number read before the letter, and that the lenient read is logged under the
 * map file named by the active xmlnumbers::Source. The resource root and the log sink are swapped
 * for the test and put back before any assertion that could end it early.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battlescene/map/Decoration.h"
#include "engine/AutoreleaseScope.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "ml/xml/NumberAttributes.h"

namespace {

// A decoration's place with a typo is played at its leading number and reported against the map.
TEST(Decoration, UncleanCoordinatesAreReadAsNumbersAndLogged) {
    auto* files = engine::FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();
    // Resource lookups go to the source tree's resources; the previous root is restored at the end
    // so later tests see their own files.
    files->setResourceRoot(VELMARCH_SOURCE_RESOURCES);
    std::vector<std::string> logged;
    // Every log line is kept so the message can be searched for below; the bool argument is
    // ignored.
    engine::setLogSink([&](const std::string& message, bool) { logged.push_back(message); });
    pugi::xml_document doc;
    // "25O" ends in a letter O, so only its leading "25" is a number; y and z are clean.
    ASSERT_TRUE(doc.load_string("<map><decorations><campfire x=\"25O\" y=\"420\" z=\"3\"/></decorations></map>"));
    engine::AutoreleaseScope pool;
    engine::IntrusivePtr<Decoration> decoration;
    {
        // The Source lives only for this block, so the file name it supplies is attached to what
        // is logged while the element is read.
        xmlnumbers::Source source("ini/maps/map_decorated.xml");
        decoration = Decoration::createFromElement(doc.child("map").child("decorations").child("campfire"));
    }
    // Restored before ASSERT_TRUE, which would return on failure and leave the sink and root
    // changed.
    engine::setLogSink({});
    files->setResourceRoot(oldRoot);
    ASSERT_TRUE(decoration);
    EXPECT_EQ(decoration->getPosition(), engine::Vec2(25, 420));
    EXPECT_EQ(decoration->getLocalZOrder(), 3);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& m) {
        return m.find("ini/maps/map_decorated.xml: x is not a clean number [25O], read as 25") != std::string::npos;
    })) << (logged.empty() ? "" : logged.back());
}

} // namespace
