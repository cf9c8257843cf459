#include "platform/services/PrefsStore.h"

#include "platform/services/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/core/DataSync.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/PercentEncoding.h"
#include "platform/services/Application.h"

// The store lives as long as its engine, so every engine (and every test's
// temporary data directory) gets its own file. WAL with synchronous FULL
// makes each committed write durable and a crash never leaves a torn store.
// The browser's file system has no shared memory for the WAL index and is
// copied to the browser's storage file by file: there a rollback journal,
// truncated after each commit, is what survives a reload.
namespace {
#if defined(__EMSCRIPTEN__)
constexpr const char* journalMode = "PRAGMA journal_mode=TRUNCATE";
#else
constexpr const char* journalMode = "PRAGMA journal_mode=WAL";
#endif

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
    Statement& operator=(Statement&& other) noexcept {
        std::swap(statement_, other.statement_);
        return *this;
    }
    ~Statement() { sqlite3_finalize(statement_); }

    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }
    void reset() const {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

bool cannotWrite(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
           primary == SQLITE_IOERR || primary == SQLITE_PERM;
}

bool isCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
}  // namespace

struct PrefsStore::Database {
    explicit Database(Engine& engine) : engine_(engine) {}
    ~Database() { close(); }

    int getInt(const std::string& key, int defaultValue) { return lookup(key).value_or(defaultValue); }
    bool hasKey(const std::string& key) { return lookup(key).has_value(); }

    void setInt(const std::string& key, int value) {
        run("store '" + key + "'", [&] {
            const Statement& s = upsert_;
            s.reset();
            sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s.get(), 2, value);
            int code = sqlite3_step(s.get());
            s.reset();
            return code == SQLITE_DONE ? SQLITE_OK : code;
        });
    }

    void deleteKey(const std::string& key) {
        run("delete '" + key + "'", [&] {
            const Statement& s = remove_;
            s.reset();
            sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            int code = sqlite3_step(s.get());
            s.reset();
            return code == SQLITE_DONE ? SQLITE_OK : code;
        });
    }

    void deleteAll() {
        run("delete every key", [&] {
            const Statement& s = removeAll_;
            s.reset();
            int code = sqlite3_step(s.get());
            s.reset();
            return code == SQLITE_DONE ? SQLITE_OK : code;
        });
    }

private:
    // The stored value of `key`; none when it is missing or cannot be read.
    std::optional<int> lookup(const std::string& key) {
        std::optional<int> value;
        runReading("read '" + key + "'", [&] {
            const Statement& s = select_;
            s.reset();
            sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            int code = sqlite3_step(s.get());
            if (code == SQLITE_ROW) value = sqlite3_column_int(s.get(), 0);
            s.reset();
            return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
        });
        return value;
    }

    // Runs one statement on an open store. A store found corrupt is set
    // aside and the statement is tried once more on a fresh one; any other
    // failure (full disk, no permission) is logged and the game goes on.
    template <class Body>
    void runReading(const std::string& what, Body body) {
        run(what, body, false);
    }

    template <class Body>
    void run(const std::string& what, Body body, bool writes = true) {
        if (!ensureOpen()) return;
        int code = body();
        if (isCorruption(code)) {
            setAside(sqlite3_errstr(code));
            if (!ensureOpen()) return;
            code = body();
        }
        // A store that opened but refuses writes (read-only, no room).
        if (writes && !inMemory_ && cannotWrite(code) && useMemory(sqlite3_errmsg(db_))) code = body();
        if (writes && code == SQLITE_OK) syncDataDirectory();
        if (code != SQLITE_OK)
            engine_.log().write(Log::Level::Error, "The key-value store could not " + what + ": " +
                                                       (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
    }

    bool ensureOpen() {
        if (db_) return true;
        if (path_.empty())
            path_ = (std::filesystem::path(dataDirectoryOf(engine_)) / PlayerPrefs::storeFileName).string();
        std::string problem;
        int code = open(path_, problem);
        if (code == SQLITE_OK) return true;
        // Only damage sets the file aside; a locked or unwritable store is left as it is.
        if (isCorruption(code) && Files::exists(path_)) {
            setAside(problem);
            if (open(path_, problem) == SQLITE_OK) return true;
        }
        return useMemory(problem);
    }

    // Nowhere to write (a read-only folder, no room for the shared-memory
    // file): what is stored is still read, and changes last this run only.
    bool useMemory(std::string problem) {
        inMemory_ = true;
        std::string ignored;
        if (open(":memory:", ignored) != SQLITE_OK) return false;
        std::string unread;
        if (Files::exists(path_) && copyIntoMemory(unread)) {
            engine_.log().write(Log::Level::Error,
                                "The key-value store '" + path_ + "' cannot be written (" + problem +
                                    "); its values are read, and changes are kept in memory for this run");
        } else {
            if (!unread.empty()) problem += "; " + unread;
            engine_.log().write(Log::Level::Error, "The key-value store '" + path_ + "' cannot be used (" + problem +
                                                       "); values are kept in memory for this run");
        }
        return true;
    }

    // Copies the stored values into the open in-memory store, reading the
    // file without writing to it or beside it.
    bool copyIntoMemory(std::string& problem) {
        // The plain read-only open needs the shared-memory file of the
        // journal; without it the file is read as it stands on disk.
        for (const std::string& name :
             {"file:" + uriPath(path_) + "?mode=ro", "file:" + uriPath(path_) + "?immutable=1"}) {
            sqlite3* file = nullptr;
            int code = sqlite3_open_v2(name.c_str(), &file,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
            if (code == SQLITE_OK) {
                sqlite3_stmt* raw = nullptr;
                code = sqlite3_prepare_v2(file, "SELECT key, value FROM prefs", -1, &raw, nullptr);
                while (code == SQLITE_OK) {
                    int step = sqlite3_step(raw);
                    if (step == SQLITE_DONE) break;
                    if (step != SQLITE_ROW) {
                        code = step;
                        break;
                    }
                    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
                    const Statement& s = upsert_;
                    s.reset();
                    sqlite3_bind_text(s.get(), 1, key ? key : "", sqlite3_column_bytes(raw, 0), SQLITE_TRANSIENT);
                    sqlite3_bind_int(s.get(), 2, sqlite3_column_int(raw, 1));
                    if (sqlite3_step(s.get()) != SQLITE_DONE) {
                        code = sqlite3_errcode(db_);
                        problem = sqlite3_errmsg(db_);
                    }
                    s.reset();
                }
                sqlite3_finalize(raw);
                if (code != SQLITE_OK && problem.empty()) problem = sqlite3_errmsg(file);
            } else {
                problem = file ? sqlite3_errmsg(file) : sqlite3_errstr(code);
            }
            sqlite3_close_v2(file);
            if (code == SQLITE_OK) return true;
            // Half a copy would mix the two tries.
            exec("DELETE FROM prefs");
        }
        return false;
    }

    // A path as the path part of a "file:" address.
    static std::string uriPath(const std::string& path) { return percentEncoded(path, "/"); }

    int open(const std::string& path, std::string& problem) {
        close();
        int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            code = exec(journalMode);
        }
        if (code == SQLITE_OK) code = exec("PRAGMA synchronous=FULL");
        if (code == SQLITE_OK) code = check();
        if (code == SQLITE_OK)
            code = exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
        if (code == SQLITE_OK) {
            select_ = Statement(db_, "SELECT value FROM prefs WHERE key = ?1");
            upsert_ = Statement(db_,
                                "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
            remove_ = Statement(db_, "DELETE FROM prefs WHERE key = ?1");
            removeAll_ = Statement(db_, "DELETE FROM prefs");
            if (!select_ || !upsert_ || !remove_ || !removeAll_) code = sqlite3_errcode(db_);
        }
        if (code == SQLITE_OK) return code;
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        if (problem.empty() || problem == "not an error") problem = sqlite3_errstr(code);
        close();
        return code;
    }

    // A whole-file check when the store is opened: cheap for a few keys, and
    // it finds damage that a single read would not.
    int check() {
        sqlite3_stmt* raw = nullptr;
        int code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
        if (code != SQLITE_OK) return code;
        code = sqlite3_step(raw);
        bool healthy =
            code == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))) == "ok";
        int stepCode = code;
        sqlite3_finalize(raw);
        if (healthy) return SQLITE_OK;
        return stepCode == SQLITE_ROW ? SQLITE_CORRUPT : stepCode;
    }

    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    void close() {
        select_ = {};
        upsert_ = {};
        remove_ = {};
        removeAll_ = {};
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    void setAside(const std::string& reason) {
        close();
        auto stamp =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::string aside = path_ + ".corrupt-" + std::to_string(stamp);
        std::error_code error;
        std::filesystem::rename(path_, aside, error);
        if (error) {
            std::filesystem::remove(path_, error);
            aside = "(removed)";
        }
        // The journal belongs to the damaged file; a new store must not replay it.
        std::filesystem::rename(path_ + "-wal", aside + "-wal", error);
        std::filesystem::remove(path_ + "-wal", error);
        std::filesystem::remove(path_ + "-shm", error);
        engine_.log().write(Log::Level::Error, "The key-value store '" + path_ + "' is unreadable (" + reason +
                                                   "); it was moved to '" + aside + "' and a new empty store is used");
    }

    Engine& engine_;
    std::string path_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;  // for the rest of the run, once the file could not be written
    Statement select_;
    Statement upsert_;
    Statement remove_;
    Statement removeAll_;
};

PrefsStore::PrefsStore(Engine& engine) : database_(std::make_unique<Database>(engine)) {}
PrefsStore::~PrefsStore() = default;

int PrefsStore::getInt(const std::string& key, int defaultValue) { return database_->getInt(key, defaultValue); }
void PrefsStore::setInt(const std::string& key, int value) { database_->setInt(key, value); }
bool PrefsStore::hasKey(const std::string& key) { return database_->hasKey(key); }
void PrefsStore::deleteKey(const std::string& key) { database_->deleteKey(key); }
void PrefsStore::deleteAll() { database_->deleteAll(); }
