// The persistent key-value profile store: integers and strings in one SQLite file.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/log_priority.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using StoreValue = std::variant<std::int32_t, std::string>;

// Reads come from an in-memory copy made at open, so they never wait for the disk. Every write
// updates the copy at once and then lands on disk in its own transaction (WAL, synchronous=FULL);
// a process killed after a write returned keeps that write. Writes made while a Group lives land
// together in one transaction when it ends: on disk all of them or none.
//
// Every row carries a checksum, and a checksummed copy of the whole profile is kept beside the
// rows; while the log holds commits not yet folded into the file, their count is kept beside it.
//
// Problems never reach the caller as errors:
// - a damaged or foreign file is renamed aside (never deleted), a message names the new path, and
//   a fresh profile starts in its place with every value that could still be read;
// - a file that exists but cannot be read is never written over (see unreadable());
// - a file deleted or replaced while the game runs gets the whole profile anew at the next write;
// - a file that cannot be written (read-only folder, full disk) stays as it is; the game runs on
//   the in-memory values, failed writes queue up in order and are retried until they land, and
//   the player is told once per episode that progress cannot be saved yet.
class ProfileStore {
public:
    struct Options {
        // Diagnostic lines for the log.
        std::function<void(LogPriority, const std::string&)> log;
        // A message meant for the player (shown on screen by the front end).
        std::function<void(const std::string&)> notifyPlayer;
        // SQLite VFS to open the file through; empty for the default. Tests inject faults here.
        std::string vfs;
        // Seconds of real time between two retries of queued writes, see maintain().
        double retryInterval = 1.0;
        // Called after each commit, before the write counts as saved: where the file system
        // needs telling to keep what was written (a browser's storage), this does so and waits.
        std::function<void()> afterCommit;
    };

    // A listener that sees every write as the game makes it (the front end's trace).
    struct Listener {
        virtual ~Listener() = default;
        virtual void onWrite(const std::string& key, const StoreValue& value) = 0;
        virtual void onErase() = 0;
    };

    // ":memory:" keeps everything in memory (tests).
    explicit ProfileStore(std::filesystem::path path);
    ProfileStore(std::filesystem::path path, Options options);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // The writes of one player action, landed as one when the outermost group ends (a group
    // opened inside another joins it). Reads see every write at once, as always.
    class Group {
    public:
        explicit Group(ProfileStore& store);
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        ProfileStore& store_;
    };

    // The stored integer, or 0 when the key is absent or holds a string.
    std::int32_t readInt(std::string_view key) const;
    // The stored string, or "" when the key is absent or holds an integer.
    std::string readString(std::string_view key) const;
    // True when the key exists, of either type.
    bool hasKey(std::string_view key) const;
    // Creates or replaces the key (of either type).
    void writeInt(std::string_view key, std::int32_t value);
    void writeString(std::string_view key, std::string_view value);
    // Removes every key.
    void eraseAll();

    // Every key and value, sorted by key.
    const std::map<std::string, StoreValue, std::less<>>& entries() const { return values_; }
    const std::filesystem::path& path() const { return path_; }

    // True while a profile exists at the path but could not be read: its values are unknown, so
    // nothing is written to it (the writes meanwhile are dropped once it can be read) and the
    // game must not start a new profile over it.
    bool unreadable() const { return unreadable_; }
    // True while some write has not reached the disk yet.
    bool savePending() const { return !pending_.empty(); }
    // Tries the queued writes again, in order, if retryInterval has passed since the last try.
    // The world calls it once a frame with its real time; it costs nothing when nothing waits.
    void maintain(double realTime);
    // Tries the queued writes again now.
    void retryPending();

    void setListener(Listener* listener) { listener_ = listener; }

private:
    struct PendingWrite {
        enum class Kind { Set, EraseAll } kind;
        std::string key;
        StoreValue value;
    };
    // Why the disk refused the last thing we asked of it.
    struct Failure {
        int code = 0;  // SQLite's result code
        std::string text;
    };
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
    enum class Access { ReadWrite, ReadOnly, Immutable };

    void open();
    bool connect(int attempt = 0);
    bool openDb(Access access);
    bool prepareForWrites(bool stamp, std::int64_t userVersion, bool addSums);
    bool writeCopy(const std::map<std::string, StoreValue, std::less<>>& values);
    void adopt(std::map<std::string, StoreValue, std::less<>> found);
    bool apply(const PendingWrite& write);
    bool step(sqlite3_stmt* statement);
    bool execute(const char* sql);
    void write(PendingWrite write);
    void land(const std::string& what);
    bool flushPending();
    void keepLogSmall(bool now);
    void retry();
    bool moveAside(const std::string& why, std::string_view label = "damaged");
    void rememberFile();
    void noteCommit();
    std::optional<std::uint64_t> notedCommits() const;
    bool stillAtItsPath();
    void closeDb();
    bool inMemory() const;
    bool fileExists() const;
    bool walHoldsWrites() const;
    bool startsAsDatabase() const;
    // Most of what the store says is a problem the player's data has: a warning by default.
    void log(LogPriority priority, const std::string& line) const;
    void log(const std::string& line) const { log(LogPriority::Warn, line); }

    std::filesystem::path path_;
    Options options_;
    sqlite3* db_ = nullptr;  // owned; open only while it can take writes, closed in closeDb()
    Statement upsert_;
    Statement erase_;
    Statement copy_;
    // What the player hears when the file goes aside; ByWhatWasRead says so by loaded_.
    enum class AsideNote { ByWhatWasRead, DamagedAllRead, DamagedPartlyRead, Replaced };
    AsideNote asideNote_ = AsideNote::ByWhatWasRead;
    // Which file the connection writes to, to notice it deleted or replaced under us.
    struct FileId {
        unsigned long long device;
        unsigned long long inode;
    };
    std::optional<FileId> file_;
    std::uint64_t commits_ = 0;  // transactions landed on the file, as its copy counts them
    int logPages_ = 0;           // pages in the log after the last commit
    bool loaded_ = false;        // values_ holds what the file had (or the file was new)
    bool unreadable_ = false;    // see unreadable()
    bool toldPlayer_ = false;
    std::optional<double> lastRetry_;  // empty: the last try was not made from maintain()
    Failure failure_;
    std::string loggedFailure_;
    std::string loggedCheckpoint_;
    std::map<std::string, StoreValue, std::less<>> values_;
    std::deque<PendingWrite> pending_;
    Listener* listener_ = nullptr;
    int groupDepth_ = 0;   // open groups; their writes wait in pending_ until the last ends
    int groupWrites_ = 0;  // writes made in the open group
};

}  // namespace engine
