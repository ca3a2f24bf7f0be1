/*
 * Loads ini/database.xml at construction into a table keyed by pairs of numeric row and column
 * ids. Each cell keeps every value both as written and as a number. Row and column names share one
 * id table, which nameId grows the first time it sees a name. Lookups go through cell(), which
 * gives nullptr for an unknown row, column or pair, and the typed getters fall back to 0 or empty
 * through has().
 */
#include "ml/resources/DataBase.h"

#include <sstream>

#include "engine/Log.h"
#include "ml/store/PackedDocument.h"
#include "ml/text/NumberText.h"

DataBase::DataBase() { load(); }

void DataBase::load() {
    const std::string path = "ini/database.xml";
    pugi::xml_document doc;
    // The packed path is derived from the ini/ path, so readDocument may use a dat/ copy first. A
    // failed read is only logged; the document is then empty, the loop finds no rows and the table
    // stays empty.
    if (!readDocument("", path, doc, ReadNotes::logged)) engine::log("cannot load xmlfile by path [" + path + "]");
    for (pugi::xml_node row : doc.document_element().children()) {
        if (row.type() != pugi::node_element) continue;
        int rowId = nameId(row.name());
        for (pugi::xml_node column : row.children()) {
            if (column.type() != pugi::node_element) continue;
            // A repeated row and column pair replaces the earlier cell instead of adding to it.
            Cell& cell = cells_[{rowId, nameId(column.name())}];
            cell = Cell();
            std::istringstream values(column.text().get());
            for (std::string value; values >> value;) {
                // A cell may hold words as well as numbers, so an unclean reading is not an error here.
                cell.numbers.push_back(numbertext::real(value, numbertext::Comma::IsPoint).value);
                // texts and numbers grow together, so the one bound that has() checks on numbers
                // also holds for texts.
                cell.texts.push_back(std::move(value));
            }
        }
    }
}

int DataBase::nameId(const std::string& name) {
    // emplace leaves an existing entry alone, so a known name keeps its id and a new name gets the
    // current count: with a and b stored, c gets 2.
    return names_.emplace(name, static_cast<int>(names_.size())).first->second;
}

const DataBase::Cell* DataBase::cell(const std::string& row, const std::string& column) const {
    auto rowId = names_.find(row);
    auto columnId = names_.find(column);
    if (rowId == names_.end() || columnId == names_.end()) return nullptr;
    auto it = cells_.find({rowId->second, columnId->second});
    return it == cells_.end() ? nullptr : &it->second;
}

bool DataBase::has(const std::string& row, const std::string& column) const { return cell(row, column) != nullptr; }

bool DataBase::has(const std::string& row, const std::string& column, int index) const {
    const Cell* c = cell(row, column);
    return c && index >= 0 && static_cast<size_t>(index) < c->numbers.size();
}

float DataBase::number(const std::string& row, const std::string& column, int index) const {
    return has(row, column, index) ? cell(row, column)->numbers[index] : 0.0f;
}

int DataBase::integer(const std::string& row, const std::string& column, int index) const {
    // Reads the text again instead of the stored float, so integers above 16777216 are not rounded
    // to float precision.
    return has(row, column, index) ? numbertext::integer(cell(row, column)->texts[index]).value : 0;
}

std::string DataBase::text(const std::string& row, const std::string& column, int index) const {
    return has(row, column, index) ? cell(row, column)->texts[index] : std::string();
}
