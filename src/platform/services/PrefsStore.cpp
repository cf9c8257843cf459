#include "platform/services/PrefsStore.h"

#include "platform/services/PlayerPrefs.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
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

// Owns one prepared statement and finalizes it on destruction. A failed prepare leaves the pointer
// null, which operator bool reports. It moves but does not copy, because two owners would finalize
// the same handle twice.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
    // Swapping hands the old handle to the temporary on the right, which finalizes it at the end
    // of the assignment. That is how close() releases a statement by assigning {}.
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

// A copy of the store and its journal in a folder of its own under the
// temporary folder, removed with it: readable where the store's own folder
// has no room for the journal's shared-memory file.
class PrivateCopy {
public:
    explicit PrivateCopy(const std::string& path) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnel-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        file_ = (std::filesystem::path(folder_) / "store.sqlite").string();
        std::error_code error;
        std::filesystem::copy_file(path, file_, error);
        if (!error) std::filesystem::copy_file(path + "-wal", file_ + "-wal", error);
        made_ = !error;
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    ~PrivateCopy() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    bool made() const { return made_; }
    const std::string& file() const { return file_; }

private:
    std::string folder_;
    std::string file_;
    bool made_ = false;
};

bool isBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite's extended codes keep the primary code in the low byte, so the mask catches the variants
// too: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff = 11, which is SQLITE_CORRUPT.
bool isCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
}  // namespace

struct PrefsStore::Database {
    explicit Database(Engine& engine) : engine_(engine) {}
    ~Database() {
        // The engine is ending, not a frame: a lock still held gets a last
        // short wait before what it kept back is given up.
        if (!pending_.empty() && db_) sqlite3_busy_timeout(db_, 1000);
        flush();
        if (!pending_.empty())
            engine_.log().write(Log::Level::Error, "The key-value store '" + path_ + "' stayed busy to the end; " +
                                                       describe(pending_) + " could not be written");
        close();
    }

    int getInt(const std::string& key, int defaultValue) { return lookup(key).value_or(defaultValue); }
    bool hasKey(const std::string& key) { return lookup(key).has_value(); }

    void setInt(const std::string& key, int value) {
        pending_.keys[key] = value;
        flush();
    }
    void deleteKey(const std::string& key) {
        pending_.keys[key] = std::nullopt;
        flush();
    }
    void deleteAll() {
        pending_.keys.clear();
        pending_.clearAll = true;
        flush();
    }

    // A store that was busy is tried again now and then, never waited on.
    void retryIfDue() {
        if (pending_.empty() || Clock::now() < nextTry_) return;
        flush();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto retryInterval = std::chrono::milliseconds(250);

    // Changes not yet in the file: the last one of each key (none deletes
    // it), after a deletion of every key when clearAll is set.
    struct Changes {
        bool clearAll = false;
        std::map<std::string, std::optional<int>> keys;
        bool empty() const { return !clearAll && keys.empty(); }
    };

    static std::string describe(const Changes& changes) {
        std::string text = changes.clearAll ? "the deletion of every key" : "";
        for (const auto& [key, value] : changes.keys) {
            text += text.empty() ? "" : ", ";
            text += value ? "'" + key + "' = " + std::to_string(*value) : "the deletion of '" + key + "'";
        }
        return text;
    }

    // The stored value of `key`; none when it is missing or cannot be read.
    // A change still waiting for a busy store is what the game sees.
    std::optional<int> lookup(const std::string& key) {
        auto waiting = pending_.keys.find(key);
        if (waiting != pending_.keys.end()) return waiting->second;
        if (pending_.clearAll) return std::nullopt;
        std::optional<int> value;
        if (!ensureOpen()) return value;
        auto read = [&] {
            const Statement& s = select_;
            s.reset();
            sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            int code = sqlite3_step(s.get());
            if (code == SQLITE_ROW) value = sqlite3_column_int(s.get(), 0);
            s.reset();
            return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
        };
        int code = read();
        if (isCorruption(code)) {
            setAside(sqlite3_errstr(code));
            if (!ensureOpen()) return value;
            code = read();
        }
        if (isBusy(code)) noteBusy(sqlite3_errmsg(db_));
        else if (code != SQLITE_OK)
            engine_.log().write(Log::Level::Error,
                                "The key-value store could not read '" + key + "': " + sqlite3_errmsg(db_));
        return value;
    }

    // Writes every waiting change in one transaction. A busy store keeps
    // them for a later try; one found corrupt is set aside and they go to
    // a fresh one; one that refuses writes (read-only, no room) takes them
    // in memory. Any other failure is logged and the changes are dropped.
    void flush() {
        if (pending_.empty()) return;
        nextTry_ = Clock::now() + retryInterval;
        if (!ensureOpen()) return;
        int code = applyChanges();
        if (isCorruption(code)) {
            setAside(sqlite3_errstr(code));
            if (!ensureOpen()) return;
            code = applyChanges();
        }
        if (!inMemory_ && cannotWrite(code) && useMemory(sqlite3_errmsg(db_))) code = applyChanges();
        if (isBusy(code)) {
            noteBusy(sqlite3_errmsg(db_));
            return;
        }
        if (code == SQLITE_OK) {
            if (!inMemory_) syncDataDirectory();
            if (busySince_) {
                engine_.log().write(Log::Level::Info, "The key-value store '" + path_ + "' is free again; " +
                                                          describe(pending_) + " written");
                busySince_ = false;
            }
        } else {
            engine_.log().write(Log::Level::Error, "The key-value store could not write " + describe(pending_) + ": " +
                                                       (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
        }
        pending_ = {};
    }

    int applyChanges() {
        int code = exec("BEGIN IMMEDIATE");
        if (code != SQLITE_OK) return code;
        if (pending_.clearAll) code = stepOnce(removeAll_, nullptr, nullptr);
        for (const auto& [key, value] : pending_.keys) {
            if (code != SQLITE_OK) break;
            code = value ? stepOnce(upsert_, &key, &*value) : stepOnce(remove_, &key, nullptr);
        }
        if (code == SQLITE_OK) code = exec("COMMIT");
        if (code != SQLITE_OK) exec("ROLLBACK");
        return code;
    }

    // One run of a prepared statement with the key and value bound, if given.
    static int stepOnce(const Statement& s, const std::string* key, const int* value) {
        s.reset();
        if (key) sqlite3_bind_text(s.get(), 1, key->c_str(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
        if (value) sqlite3_bind_int(s.get(), 2, *value);
        int code = sqlite3_step(s.get());
        s.reset();
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }

    // Said once a run: another process holding the store is its business,
    // and the game goes on without waiting for it.
    void noteBusy(const std::string& problem) {
        if (!busyNoted_)
            engine_.log().write(Log::Level::Error, "The key-value store '" + path_ + "' is busy (" + problem +
                                                       "); changes are kept in memory and written when it is free");
        busyNoted_ = true;
        busySince_ = true;
    }

    bool ensureOpen() {
        if (db_) return true;
        if (path_.empty())
            path_ = (std::filesystem::path(dataDirectoryOf(engine_)) / PlayerPrefs::storeFileName).string();
        std::string problem;
        int code = open(path_, problem);
        if (code == SQLITE_OK) return true;
        // Held by another process: tried again later, never given up for the run.
        if (isBusy(code)) {
            noteBusy(problem);
            return false;
        }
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
            engine_.log().write(Log::Level::Error, "The key-value store '" + path_ + "' cannot be written (" + problem +
                                                       "); its values are read" +
                                                       (unread.empty() ? "" : " but " + unread) +
                                                       ", and changes are kept in memory for this run");
        } else {
            if (!unread.empty()) problem += "; " + unread;
            engine_.log().write(Log::Level::Error, "The key-value store '" + path_ + "' cannot be used (" + problem +
                                                       "); values are kept in memory for this run");
        }
        return true;
    }

    // Copies the stored values into the open in-memory store, reading the
    // file without writing to it or beside it. The plain read-only open
    // needs the journal's shared-memory file, or a way to make one; without
    // it, a private copy of the file and its journal in the temporary
    // folder is read. The file as it stands on disk (immutable) is the last
    // resort: it misses what only the journal holds, and `problem` says so.
    bool copyIntoMemory(std::string& problem) {
        const std::string address = "file:" + uriPath(path_);
        if (copyFrom(address + "?mode=ro", problem)) return true;
        const bool journal = Files::exists(path_ + "-wal");
        if (journal) {
            PrivateCopy copy(path_);
            if (copy.made() && copyFrom("file:" + uriPath(copy.file()) + "?mode=ro", problem)) return true;
        }
        if (!copyFrom(address + "?immutable=1", problem)) return false;
        problem = journal ? "the latest changes, in its journal, could not be read (" + problem + ")" : "";
        return true;
    }

    bool copyFrom(const std::string& name, std::string& problem) {
        sqlite3* file = nullptr;
        int code =
            sqlite3_open_v2(name.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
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
                std::string text(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
                int value = sqlite3_column_int(raw, 1);
                if (stepOnce(upsert_, &text, &value) != SQLITE_OK) {
                    code = sqlite3_errcode(db_);
                    problem = sqlite3_errmsg(db_);
                }
            }
            sqlite3_finalize(raw);
            if (code != SQLITE_OK && problem.empty()) problem = sqlite3_errmsg(file);
        } else {
            problem = file ? sqlite3_errmsg(file) : sqlite3_errstr(code);
        }
        sqlite3_close_v2(file);
        if (code == SQLITE_OK) {
            problem.clear();
            return true;
        }
        // Half a copy would mix two tries.
        exec("DELETE FROM prefs");
        return false;
    }

    // A path as the path part of a "file:" address.
    static std::string uriPath(const std::string& path) { return percentEncoded(path, "/"); }

    int open(const std::string& path, std::string& problem) {
        close();
        int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
        if (code == SQLITE_OK) {
            // No waiting on the main thread: a busy store is tried again later.
            sqlite3_busy_timeout(db_, 0);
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
        // Statements go first: sqlite3_close_v2 keeps a connection alive until its last statement
        // is finalized, and the files would stay open with it.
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
    Changes pending_;
    Clock::time_point nextTry_{};
    bool busyNoted_ = false;
    bool busySince_ = false;  // a change waited for a busy store since the last write
    Statement select_;
    Statement upsert_;
    Statement remove_;
    Statement removeAll_;
};

PrefsStore::PrefsStore(Engine& engine) : database_(std::make_unique<Database>(engine)) {}
// Defaulted here, where Database is complete, because unique_ptr needs the full type to delete it.
PrefsStore::~PrefsStore() = default;

int PrefsStore::getInt(const std::string& key, int defaultValue) { return database_->getInt(key, defaultValue); }
void PrefsStore::setInt(const std::string& key, int value) { database_->setInt(key, value); }
bool PrefsStore::hasKey(const std::string& key) { return database_->hasKey(key); }
void PrefsStore::deleteKey(const std::string& key) { database_->deleteKey(key); }
void PrefsStore::deleteAll() { database_->deleteAll(); }
void PrefsStore::endFrame() { database_->retryIfDue(); }
