/*
 * Forwards the platform key-value interface to the UserData singleton, under its selected profile.
 * Reads of an invalid key give the default, writes of one do nothing, and save writes both files.
 */
#include "ml/store/UserDataKeyValueStore.h"

#include "ml/store/UserData.h"
#include "platform/ServicePlugin.h"

std::string UserDataKeyValueStore::get(const std::string& key, const std::string& defaultValue) const {
    return UserData::shared().getString(key, defaultValue);
}

void UserDataKeyValueStore::set(const std::string& key, const std::string& value) {
    UserData::shared().setString(key, value);
}

void UserDataKeyValueStore::save() { UserData::shared().save(); }

void UserDataKeyValueStore::install() {
    static UserDataKeyValueStore adapter;
    ServicePlugin::shared().setKeyValueStore(&adapter);
}
