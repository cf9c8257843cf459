// The SQLite file behind PlayerPrefs: an engine module, so every engine
// (and every test's temporary data directory) gets its own store. Opened on
// first use in the data directory; a damaged file is set aside and the game
// goes on with an empty store. A file that can be read but not written
// keeps its values for the run, and changes stay in memory. A store another
// process holds is never waited on: changes wait in memory and are written
// at the end of a later frame, once it is free.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Engine.h"

class PrefsStore : public EngineModule {
public:
    explicit PrefsStore(Engine& engine);
    ~PrefsStore() override;

    int getInt(const std::string& key, int defaultValue);
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key);
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes what a busy store kept back, once it is free.
    void endFrame() override;

private:
    struct Database;  // the connection and its statements, SQLite kept out of this header
    std::unique_ptr<Database> database_;
};
