#pragma once
// Lets the platform services keep their keys (leaderboard best, offer-wall
// points, connection flag) in the save, through the one store instance.
#include "platform/KeyValueStore.h"

class UserDataKeyValueStore : public KeyValueStore {
public:
    std::string get(const std::string& key, const std::string& defaultValue = "") const override;
    void set(const std::string& key, const std::string& value) override;
    void save() override;

    // Hands the services a process-wide adapter.
    static void install();
};
