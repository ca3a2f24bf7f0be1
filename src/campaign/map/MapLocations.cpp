/*
 * Reads the map description's location lists into MapLocation values and writes edited lists back
 * into the same file. read walks one list element. writeBack reloads the whole file, has
 * replaceList swap in fresh "locations" and "locations_add" elements built from the vectors, and
 * saves the result. pointText gives each point the form that read expects. Everything else in the
 * file, comments included, is carried through.
 */
#include "campaign/map/MapLocations.h"

#include <sstream>

#include "engine/Log.h"
#include "ml/store/AtomicFile.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/Values.h"

namespace maplocations {

std::vector<MapLocation> read(const pugi::xml_node& list) {
    std::vector<MapLocation> result;
    for (auto child : list.children()) {
        // Text and comment nodes inside the list are skipped, so only elements become locations,
        // in document order.
        if (child.type() != pugi::node_element) continue;
        MapLocation location;
        location.pos = xmlvalues::toPoint(child.attribute("pos").value());
        location.controlA = xmlvalues::toPoint(child.attribute("controlA").value());
        location.controlB = xmlvalues::toPoint(child.attribute("controlB").value());
        // The current default -1 is handed over as the fallback, so a location without
        // "dependence" keeps it.
        location.dependence = xmlnumbers::integer(child, "dependence", location.dependence);
        result.push_back(location);
    }
    return result;
}

std::string pointText(const engine::Vec2& point) {
    std::ostringstream out;
    // Default stream formatting is used: the point (12.5, 40) becomes "12.5x40".
    out << point.x << "x" << point.y;
    return out.str();
}

namespace {
void replaceList(pugi::xml_node root, const char* name, const std::vector<MapLocation>& locations) {
    pugi::xml_node old = root.child(name);
    // The new list goes right before the old one, so the element keeps its place among the root's
    // children; without an old one it is appended at the end.
    pugi::xml_node list = old ? root.insert_child_before(name, old) : root.append_child(name);
    if (old) {
        // The old element's own attributes are copied over before it is removed; its children, the
        // old locations, are dropped with it.
        for (auto attribute : old.attributes()) list.append_attribute(attribute.name()) = attribute.value();
        root.remove_child(old);
    }
    for (const MapLocation& location : locations) {
        pugi::xml_node entry = list.append_child("location");
        entry.append_attribute("pos") = pointText(location.pos).c_str();
        entry.append_attribute("controlA") = pointText(location.controlA).c_str();
        entry.append_attribute("controlB") = pointText(location.controlB).c_str();
        // -1 is left out, and reading turns a missing attribute back into -1.
        if (location.dependence != -1) entry.append_attribute("dependence") = location.dependence;
    }
}
}

bool writeBack(const std::string& file, const std::vector<MapLocation>& campaign, const std::vector<MapLocation>& additional) {
    pugi::xml_document doc;
    // parse_comments keeps the file's comments in the tree, so saving writes them back.
    pugi::xml_parse_result parsed = doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_comments);
    if (!parsed || !doc.document_element()) {
        engine::log("map editing: cannot read [" + file + "]: " + parsed.description() + "; nothing written");
        return false;
    }
    pugi::xml_node root = doc.document_element();
    replaceList(root, "locations", campaign);
    replaceList(root, "locations_add", additional);
    // The whole text is built in memory first; a file that cannot be read gets nothing written.
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    if (!writeFileAtomically(file, out.str())) {
        engine::log("map editing: cannot write [" + file + "]");
        return false;
    }
    return true;
}

} // namespace maplocations
