// Persistent integers by key (the game's progress and one-time flags), kept
// in an SQLite file in the data directory. A write is durable when it
// returns.
#pragma once

#include <string>

namespace PlayerPrefs {
// The store's file in the data directory. A damaged file is moved aside to
// this name + ".corrupt-<time>" and the game goes on with an empty store.
inline constexpr const char* storeFileName = "playerprefs.sqlite";

int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
}  // namespace PlayerPrefs
