#include "platform/services/PlayerPrefs.h"

#include <map>

// In-memory stand-in until the SQLite store lands.
namespace {
std::map<std::string, int>& values() {
    static std::map<std::string, int> store;
    return store;
}
}  // namespace

namespace PlayerPrefs {
int GetInt(const std::string& key, int defaultValue) {
    auto found = values().find(key);
    return found == values().end() ? defaultValue : found->second;
}
void SetInt(const std::string& key, int value) { values()[key] = value; }
bool HasKey(const std::string& key) { return values().count(key) > 0; }
void DeleteKey(const std::string& key) { values().erase(key); }
void DeleteAll() { values().clear(); }
}  // namespace PlayerPrefs
