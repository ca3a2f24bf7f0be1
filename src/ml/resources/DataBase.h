#pragma once
// Numeric parameters from ini/database.xml: rows named by their element,
// columns by theirs, each cell a list of values separated by spaces (a ","
// counts as a decimal point; a ".." range is drawn once, at load).
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Singlton.h"

// Read at its first use; after destroyInstance() the next use reads the file again.
class DataBase : public engine::Singlton<DataBase> {
public:
    bool has(const std::string& row, const std::string& column) const;
    // True when, in addition, the cell holds more than `index` values.
    bool has(const std::string& row, const std::string& column, int index) const;
    // The index-th value as a number; 0 when the cell has no such value.
    float number(const std::string& row, const std::string& column, int index = 0) const;
    // The index-th value's text read as an integer; 0 when there is none.
    int integer(const std::string& row, const std::string& column, int index = 0) const;
    // The index-th value as written; empty when there is none.
    std::string text(const std::string& row, const std::string& column, int index = 0) const;

private:
    friend class engine::Singlton<DataBase>;
    struct Cell {
        std::vector<std::string> texts;
        std::vector<float> numbers;
    };

    DataBase();
    void load();
    int nameId(const std::string& name);
    const Cell* cell(const std::string& row, const std::string& column) const;

    // One table for row and column names alike.
    std::unordered_map<std::string, int> names_;
    std::map<std::pair<int, int>, Cell> cells_;
};
