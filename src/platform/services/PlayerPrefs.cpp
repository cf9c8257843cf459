/*
 * Forwards each call to the PrefsStore module of the engine that is current at that moment;
 * nothing is cached here, so a change of current engine changes the store as well.
 */
#include "platform/services/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/services/PrefsStore.h"

namespace {
PrefsStore& store() { return Engine::current().module<PrefsStore>(); }
}  // namespace

namespace PlayerPrefs {
int GetInt(const std::string& key, int defaultValue) { return store().getInt(key, defaultValue); }
void SetInt(const std::string& key, int value) { store().setInt(key, value); }
bool HasKey(const std::string& key) { return store().hasKey(key); }
void DeleteKey(const std::string& key) { store().deleteKey(key); }
void DeleteAll() { store().deleteAll(); }
}  // namespace PlayerPrefs
