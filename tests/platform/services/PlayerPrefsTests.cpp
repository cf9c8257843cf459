/*
 * Drives the integer preference store through its static calls and checks what reaches the disk. A
 * context must exist before those calls, and many tests let one context end and open another on
 * the same folder, so that the values read come from the file and not from memory. Between the
 * two, tests damage the file, block its folder or leave a journal behind; a separate SQLite
 * connection plays a competing process. The engine's log shows which path the store took, so both
 * the presence and the number of its messages are checked.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestContext.h"
#include "platform/core/Files.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/services/PlayerPrefs.h"

// POSIX leaves this declaration to the program; runTarnel passes it on so that the started process
// gets the same environment.
extern char** environ;

namespace {
// rfind with position 0 is a prefix test. A journal moved along with its store is left out, so one
// damaged store counts as one entry.
std::vector<std::string> setAsideFiles(const std::string& directory) {
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(std::string(PlayerPrefs::storeFileName) + ".corrupt-", 0) == 0 &&
            name.find("-wal") == std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

// A second connection to a store file, as another process would hold it.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing rolls back an open transaction and releases its locks, which the busy-store test
    // relies on when it resets its pointer.
    ~OtherConnection() { sqlite3_close_v2(db_); }
    // A copy would close the same handle twice.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    // Runs several statements separated by semicolons and stops at the first that fails, returning
    // its code; SQLITE_OK means that all of them ran.
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Gives -1 both for a missing row and for a read that fails, for example on a lock, so tests
    // store other numbers. The key is pasted into the SQL and must not contain a quote.
    int value(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, ("SELECT value FROM prefs WHERE key = '" + key + "'").c_str(), -1, &statement, nullptr);
        int found = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        // Ends the read as well as freeing the statement, so the next call sees what others have
        // committed since; polling through value() depends on it.
        sqlite3_finalize(statement);
        return found;
    }

private:
    sqlite3* db_ = nullptr;
};

std::string logText(Engine& engine) {
    std::string lines;
    for (const Log::Line& line : engine.log().captured()) lines += line.text + "\n";
    return lines;
}

// Runs the built program and waits for it. Returns its exit code, or -1 if it could not be started
// or was ended by a signal.
int runTarnel(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{TARNEL_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, so that vector must not change until the
    // process has been spawned. The list has to end with a null pointer.
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, TARNEL_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(PlayerPrefs, ReadsDefaultsWritesAndDeletes) {
    TestContext context;
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 3), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("LastLevel"));

    PlayerPrefs::SetInt("LastLevel", 7);
    // A second write to the same key replaces the first: the read below expects -12, not 7.
    PlayerPrefs::SetInt("LastLevel", -12);
    // Keys are data, never part of the statement.
    const std::string odd = "Robot'); DROP TABLE prefs; --";
    PlayerPrefs::SetInt(odd, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), -12);
    EXPECT_EQ(PlayerPrefs::GetInt(odd), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey(odd));

    PlayerPrefs::DeleteKey("LastLevel");
    EXPECT_FALSE(PlayerPrefs::HasKey("LastLevel"));
    EXPECT_TRUE(PlayerPrefs::HasKey(odd));
    PlayerPrefs::SetInt("privacy", 1);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey(odd));
    EXPECT_EQ(PlayerPrefs::GetInt("privacy", 5), 5);
    // The store's complaints in the tests below contain this phrase, so its absence means that
    // nothing went wrong on the way.
    EXPECT_FALSE(context.engine->log().contains("key-value store"));
}

TEST(PlayerPrefs, EachEngineUsesTheStoreOfItsOwnDataDirectory) {
    TemporaryDirectory first, second;
    {
        // The static calls name no engine, so each context lives in its own block and is gone
        // before the next one starts.
        TestContext a(headlessIn(first.path()));
        PlayerPrefs::SetInt("rateus", 1);
    }
    {
        TestContext b(headlessIn(second.path()));
        EXPECT_FALSE(PlayerPrefs::HasKey("rateus"));
        PlayerPrefs::SetInt("rateus", 2);
    }
    // Back in the first folder the answer is 1; a 2 would mean that the second engine's write had
    // landed in the same store.
    TestContext again(headlessIn(first.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("rateus"), 1);
    EXPECT_TRUE(Files::exists(first.file(PlayerPrefs::storeFileName)));
}

TEST(PlayerPrefs, ValueWrittenByTheProgramSurvivesItsExit) {
    TemporaryDirectory data;
    // The program has to exit with 0 before the store is opened in this process, so the 4 read
    // below can only have come through the file.
    ASSERT_EQ(runTarnel({"--headless", "--stage", "4", "--frames", "1", "--data-dir", data.path()}), 0);
    TestContext context(headlessIn(data.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 4);
}

// A child writes distinct keys in a loop and reports each write after it
// returned; it is killed mid-stream. The reopened store must be intact and
// hold every reported write.
TEST(PlayerPrefs, KillNineDuringWritesLosesNoReturnedWrite) {
    // Shared by the three rounds, so later rounds open a store that has already been through a
    // kill; the prefix keeps their keys apart.
    TemporaryDirectory data;
    for (int round = 0; round < 3; ++round) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on "r" + std::string.
        std::string prefix = "r";
        prefix += std::to_string(round);
        prefix += '_';
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            // Opened after the fork, because an SQLite connection must not be carried from one
            // process into another.
            Engine engine(headlessIn(data.path()));
            engine.log().setEcho(false);
            for (int i = 1;; ++i) {
                PlayerPrefs::SetInt(prefix + std::to_string(i), i);
                // The number is sent after SetInt has returned, which makes it a promise that the
                // write is kept. Writes this small enter a pipe whole, so the parent does not read
                // half a number.
                if (::write(channel[1], &i, sizeof(i)) != sizeof(i)) ::_exit(3);
            }
        }
        ::close(channel[1]);
        int confirmed = 0;
        int value = 0;
        // Stops after 150, 220 and 290 reports in rounds 0, 1 and 2, so the kill lands at a
        // different point each time.
        while (confirmed < 150 + round * 70 && ::read(channel[0], &value, sizeof(value)) == sizeof(value))
            confirmed = value;
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The child's loop has no normal end, so anything but death by signal is an error. Reports
        // still in the pipe outlive the child, and the loop below adds them to `confirmed`.
        ASSERT_TRUE(WIFSIGNALED(status));
        while (::read(channel[0], &value, sizeof(value)) == sizeof(value)) confirmed = value;
        ::close(channel[0]);
        ASSERT_GT(confirmed, 0);

        TestContext context(headlessIn(data.path()));
        int lost = 0;
        for (int i = 1; i <= confirmed; ++i) {
            // The numbers start at 1, so the default of -1 marks a missing key as lost.
            if (PlayerPrefs::GetInt(prefix + std::to_string(i), -1) != i) ++lost;
        }
        EXPECT_EQ(lost, 0) << "round " << round << ", " << confirmed << " writes reported";
        // The child may have stored one more value that it had no time to report. With 150
        // confirmed, key 151 may exist, but 152 cannot, since the report of 151 comes before it.
        EXPECT_FALSE(PlayerPrefs::HasKey(prefix + std::to_string(confirmed + 2)));
        // Recovery must come from the journal, not from declaring the store damaged and starting
        // afresh.
        EXPECT_TRUE(setAsideFiles(data.path()).empty());
        EXPECT_FALSE(context.engine->log().contains("key-value store"));
    }
}

TEST(PlayerPrefs, DamagedStoreIsSetAsideAndTheGameStartsWithDefaults) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
    };
    // 400 long keys spread the store over several pages, so the offsets used below hit real
    // content. The writer ends with the lambda, before any damage is done.
    auto fillStore = [](const std::string& directory) {
        TestContext writer(headlessIn(directory));
        for (int i = 0; i < 400; ++i) PlayerPrefs::SetInt("key_with_a_long_name_" + std::to_string(i), i);
    };
    const std::vector<Case> cases = {
        {"text instead of a database",
         [](const std::string& path) { ASSERT_TRUE(Files::writeAtomically(path, std::string(5000, 'x'))); }},
        {"header intact, pages overwritten",
         [](const std::string& path) {
             // Opening for both reading and writing keeps the existing bytes; output alone would
             // empty the file.
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             // Starts at byte 4196 and covers 8192 bytes. With pages of 4096 bytes the first page
             // and its header stay whole, so the file still looks like a database until later
             // pages are read.
             file.seekp(4096 + 100);
             std::string noise(8192, '\xA5');
             file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
         }},
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 4096 * 2 + 17); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory data;
        std::string store = data.file(PlayerPrefs::storeFileName);
        fillStore(data.path());
        c.damage(store);
        // Taken before a context opens the store, to compare with the file that is set aside.
        std::string damaged = *Files::read(store);
        {
            TestContext context(headlessIn(data.path()));
            // Key 3 was stored as 3, so -1 shows that the game starts from defaults and does not
            // mix in remains of the damaged file.
            EXPECT_EQ(PlayerPrefs::GetInt("key_with_a_long_name_3", -1), -1);
            EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 1), 1);
            EXPECT_TRUE(context.engine->log().contains("is unreadable"));
            auto aside = setAsideFiles(data.path());
            ASSERT_EQ(aside.size(), 1u);
            // Setting aside must keep the damaged bytes exactly as they were.
            EXPECT_EQ(*Files::read(aside[0]), damaged);
            // The replacement store must take writes at once; the next context reads this value
            // back from disk and finds nothing to complain about.
            PlayerPrefs::SetInt("LastLevel", 2);
        }
        TestContext reopened(headlessIn(data.path()));
        EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 2);
        EXPECT_FALSE(reopened.engine->log().contains("is unreadable"));
    }
}

// A store that can be read but not written (a read-only data folder; no
// room or no way to make the journal's shared-memory file, which a folder
// in its place stands for, as it does for root too): the stored values are
// read, changes last for the run, the log says so once, and the file is
// left as it was.
TEST(PlayerPrefs, AStoreThatCannotBeWrittenIsStillRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string& directory)> block;
        std::function<void(const std::string& directory)> unblock;
    };
    const std::vector<Case> cases = {
        {"no shared-memory file",
         [](const std::string& directory) {
             // SQLite names this file after the store with "-shm" added. A folder of that name
             // cannot be opened as a file, whoever the user is.
             std::filesystem::create_directory(directory + "/" + PlayerPrefs::storeFileName + "-shm");
         },
         [](const std::string& directory) {
             std::filesystem::remove(directory + "/" + PlayerPrefs::storeFileName + "-shm");
         }},
        {"read-only data folder",
         [](const std::string& directory) {
             // The folder can still be listed and its files opened, but no entry can be added,
             // which the journal and its shared-memory file need.
             std::filesystem::permissions(directory,
                                          std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         },
         [](const std::string& directory) {
             // Write permission has to return before the reopening below, and so that the folder's
             // contents can be removed afterwards.
             std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Permissions do not stop root; the first case covers the same path.
        if (std::string(c.name) == "read-only data folder" && ::geteuid() == 0) continue;
        TemporaryDirectory data;
        {
            TestContext writer(headlessIn(data.path()));
            PlayerPrefs::SetInt("LastLevel", 5);
            PlayerPrefs::SetInt("privacy", 1);
        }
        // Read once the writer has ended and before the folder is blocked, so it is the state the
        // blocked run must leave untouched.
        std::string stored = *Files::read(data.file(PlayerPrefs::storeFileName));
        c.block(data.path());
        {
            TestContext context(headlessIn(data.path()));
            EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 5);
            EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
            PlayerPrefs::SetInt("LastLevel", 6);
            // The deletion is kept in memory too and has to hide the 1 that is still in the file.
            PlayerPrefs::DeleteKey("privacy");
            EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 6);
            EXPECT_FALSE(PlayerPrefs::HasKey("privacy"));
            std::string lines;
            for (const Log::Line& line : context.engine->log().captured()) lines += line.text + "\n";
            // Two writes and several reads touch the blocked store, yet the log may mention it
            // once.
            EXPECT_EQ(context.engine->log().count("key-value store"), 1u) << lines;
            EXPECT_TRUE(context.engine->log().contains("its values are read, and changes are kept in memory"));
        }
        c.unblock(data.path());
        EXPECT_EQ(*Files::read(data.file(PlayerPrefs::storeFileName)), stored);
        TestContext reopened(headlessIn(data.path()));
        // The 6 and the deletion were lost with the blocked run; the file still answers with 5 and
        // 1.
        EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 5);
        EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
        EXPECT_FALSE(reopened.engine->log().contains("key-value store"));
    }
}

// Another process holding the store (a write lock, or every lock) never
// makes the game wait: changes are read back from memory, the log says so
// once, and they reach the file at the end of a frame once it is free.
TEST(PlayerPrefs, ABusyStoreKeepsChangesAndWritesThemOnceFree) {
    struct Case {
        const char* name;
        const char* lock;
        bool lockedBeforeFirstUse;
    };
    // With a write-ahead journal BEGIN IMMEDIATE stops other writers but lets readers in. BEGIN
    // EXCLUSIVE does no more than that in this mode, so the last case also needs the exclusive
    // locking mode to keep readers out.
    const std::vector<Case> cases = {
        {"a writer holds it", "BEGIN IMMEDIATE", false},
        {"a writer held it before the store opened", "BEGIN IMMEDIATE", true},
        {"readers are locked out too", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory data;
        const std::string path = data.file(PlayerPrefs::storeFileName);
        {
            TestContext writer(headlessIn(data.path()));
            PlayerPrefs::SetInt("LastLevel", 5);
            PlayerPrefs::SetInt("rateus", 1);
        }
        TestContext context(headlessIn(data.path()));
        // This read makes the context use the store before the lock is taken. In the other cases
        // the first use meets the lock.
        if (!c.lockedBeforeFirstUse) {
            EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 5);
        }
        auto other = std::make_unique<OtherConnection>(path);
        ASSERT_EQ(other->exec(c.lock), SQLITE_OK);
        // The three changes cover an existing key, a new key and a removed one, since each has to
        // be remembered in its own way.
        PlayerPrefs::SetInt("LastLevel", 6);
        PlayerPrefs::SetInt("privacy", 1);
        PlayerPrefs::DeleteKey("rateus");
        EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 6);
        EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
        EXPECT_FALSE(PlayerPrefs::HasKey("rateus"));
        // Several frames end while the lock is held: none may change the file, and the message may
        // not be repeated.
        for (int frame = 0; frame < 5; ++frame) context.engine->tick(Engine::headlessFrameTime);
        // Asked through the connection that holds the lock, because in the last case no other one
        // could read.
        EXPECT_EQ(other->value("LastLevel"), 5);
        EXPECT_EQ(context.engine->log().count("is busy"), 1u) << logText(*context.engine);

        other.reset();  // the lock is gone
        OtherConnection reader(path);
        // Ticks are needed because the waiting changes are written at the end of a frame. The
        // reader is a fresh connection, so it sees what is in the file and not the game's memory.
        EXPECT_TRUE(tickUntil(*context.engine, [&] { return reader.value("LastLevel") == 6; }));
        // No tick runs between these checks, so the other two changes must be in the file by the
        // time LastLevel reads 6.
        EXPECT_EQ(reader.value("privacy"), 1);
        EXPECT_EQ(reader.value("rateus"), -1);
        EXPECT_TRUE(context.engine->log().contains("is free again")) << logText(*context.engine);
        // A busy store is a passing state and must not be treated as one that cannot be written
        // for the whole run.
        EXPECT_FALSE(context.engine->log().contains("kept in memory for this run"));
    }
}

// A store whose folder cannot hold the journal's shared-memory file, and
// which lost the one it had (a kill, then a copy or a read-only mount),
// still reads what only the journal holds. A dangling link in its place
// stops root as well as anyone.
TEST(PlayerPrefs, AStoreWithoutItsSharedMemoryFileReadsItsJournal) {
    struct Case {
        const char* name;
        std::function<void(const std::string& directory)> block;
        std::function<void(const std::string& directory)> unblock;
    };
    const std::string shm = std::string("/") + PlayerPrefs::storeFileName + "-shm";
    const std::vector<Case> cases = {
        {"no shared-memory file can be made",
         [&](const std::string& directory) {
             // The link's target lies in a folder that does not exist, so creating a file through
             // it fails for root as well.
             std::filesystem::create_symlink("/nonexistent/tarnel-shm", directory + shm);
         },
         [&](const std::string& directory) { std::filesystem::remove(directory + shm); }},
        {"read-only data folder",
         [](const std::string& directory) {
             std::filesystem::permissions(directory,
                                          std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         },
         [](const std::string& directory) {
             std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "read-only data folder" && ::geteuid() == 0) continue;
        TemporaryDirectory live, data;
        const std::string livePath = live.file(PlayerPrefs::storeFileName);
        const std::string path = data.file(PlayerPrefs::storeFileName);
        {
            // The state a kill leaves: the last writes only in the journal.
            OtherConnection writer(livePath);
            // The truncating checkpoint moves the first row into the main file and empties the
            // journal. With automatic checkpoints off, the later statements stay in the journal:
            // the main file says LastLevel 5 and has no privacy, while the journal says 6 and 1.
            ASSERT_EQ(writer.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                                  "INSERT INTO prefs VALUES ('LastLevel', 5); PRAGMA wal_checkpoint(TRUNCATE);"
                                  "UPDATE prefs SET value = 6 WHERE key = 'LastLevel';"
                                  "INSERT INTO prefs VALUES ('privacy', 1);"),
                      SQLITE_OK);
            // Copied while the writer is still open, because closing the last connection would
            // fold the journal into the store and delete it. The shared-memory file is
            // deliberately not copied.
            std::filesystem::copy_file(livePath, path);
            std::filesystem::copy_file(livePath + "-wal", path + "-wal");
        }
        const std::string stored = *Files::read(path);
        const std::string journal = *Files::read(path + "-wal");
        c.block(data.path());
        {
            TestContext context(headlessIn(data.path()));
            // A 5 would mean that the main file was read without its journal.
            EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 6) << logText(*context.engine);
            EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
            PlayerPrefs::SetInt("LastLevel", 7);
            EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), 7);
            EXPECT_EQ(context.engine->log().count("key-value store"), 1u) << logText(*context.engine);
            EXPECT_TRUE(context.engine->log().contains("its values are read, and changes are kept in memory"))
                << logText(*context.engine);
        }
        c.unblock(data.path());
        EXPECT_EQ(*Files::read(path), stored);
        // Reading must neither fold the journal into the store nor remove it, as it is the sole
        // holder of the last writes.
        EXPECT_EQ(*Files::read(path + "-wal"), journal);
    }
}
