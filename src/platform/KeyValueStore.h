#pragma once
// The persistent keys the platform services read and write. The game's save
// store lives in a higher layer and plugs in through this interface; until it
// does, the keys live in memory for the run.
#include <map>
#include <string>

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::string get(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    // Writes the keys out (a no-op for a store with nowhere to write).
    virtual void save() = 0;
};

class MemoryKeyValueStore : public KeyValueStore {
public:
    std::string get(const std::string& key, const std::string& defaultValue = "") const override {
        auto it = values_.find(key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void set(const std::string& key, const std::string& value) override { values_[key] = value; }
    void save() override { ++saves_; }
    int saveCount() const { return saves_; }

private:
    std::map<std::string, std::string> values_;
    int saves_ = 0;
};
