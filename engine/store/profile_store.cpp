#include "engine/store/profile_store.h"

#include <sqlite3.h>

#include "engine/store/profile_check.h"

#include <sys/stat.h>
#include <algorithm>

#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Stamped into the header of every profile we create, so a database that some other program left
// at the same path is recognised as not ours instead of being read (or overwritten) as a profile.
constexpr std::int32_t kApplicationId = 0x44465052;  // "DFPR"
// 1: rows of key, kind and value. 2: each row has a checksum, and a checksummed copy of the whole
// profile sits in a table of its own (another page of the file), so that damage to either is seen
// and the other still has the values.
constexpr std::int64_t kSchemaVersion = 2;
// A command-line tool may hold the file for a moment; waiting beats queueing the write.
constexpr int kBusyTimeoutMs = 2000;

using Query = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
using Values = std::map<std::string, StoreValue, std::less<>>;

Query prepare(sqlite3* db, std::string_view sql, int& rc) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    return Query(statement, &sqlite3_finalize);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// What reading our own file can fail with only when the file itself is wrong. SQLITE_ERROR
// there is a header SQLite cannot use ("unsupported file format"): it never goes away by
// itself, so treating it as a passing trouble would leave the player unable to save for good.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT;
}

// Only a full disk or a busy file leaves the connection as good as it was; after anything else a
// fresh connection is the surer way back (the file may have been remounted, moved or replaced).
bool keepsConnection(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_BUSY;
}

// SQLite reads every name as a URI (the system library is built that way), so a path is always
// passed percent-encoded: a '?' or '#' in a folder name must not turn into a parameter.
std::string toUri(const std::filesystem::path& path, std::string_view parameters) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = path.is_absolute() ? "file://" : "file:";
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '.' ||
                           c == '_' || c == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    if (!parameters.empty()) {
        uri += '?';
        uri += parameters;
    }
    return uri;
}

// Beside the file while its log holds commits not yet in the file: how many it ever took.
constexpr const char* kCommitCount = "-commits";
// Pages the log may hold before it is folded into the file: 64 KB.
constexpr int kFoldAfterPages = 16;

std::filesystem::path withSuffix(std::filesystem::path base, std::string_view suffix) {
    base += suffix;
    return base;
}

std::string inQuotes(std::string_view key) {
    std::string text = "\"";
    text += key;
    text += '"';
    return text;
}

// Words for the player: SQLite's own texts ("attempt to write a readonly database") are for the
// log.
std::string playerReason(int code, const std::string& text) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "the device storage is full";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "the save location is read-only";
        case SQLITE_CANTOPEN:
            return "the save file cannot be opened";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the save file";
        default:
            return "the save file cannot be written (" + text + ")";
    }
}

// What a look through one connection found.
struct Inspection {
    enum class Verdict { Profile, MoveAside, Unreadable } verdict = Verdict::Unreadable;
    int code = SQLITE_OK;  // with Unreadable
    std::string why;       // with MoveAside and Unreadable
    bool needsStamp = false;
    std::int64_t userVersion = 0;
    bool hasProfileTable = false;
    bool hasSums = false;  // the rows carry checksums (and the copy table exists)
    // With Profile: the file is ours but something in it was damaged; values holds what could
    // be read (complete when the copy could be).
    std::string damage;
    bool complete = true;
    std::uint64_t commits = 0;
    Values values;
};

Inspection sqliteProblem(sqlite3* db, int rc) {
    Inspection found;
    found.code = rc;
    // The statement that failed may be gone by now, and the connection's message with it.
    found.why = sqlite3_errcode(db) == SQLITE_OK ? sqlite3_errstr(rc) : sqlite3_errmsg(db);
    if (isDamage(rc)) {
        found.verdict = Inspection::Verdict::MoveAside;
        found.why = "is damaged (" + found.why + ")";
    }
    return found;
}

Inspection moveAsideBecause(std::string why) {
    Inspection found;
    found.verdict = Inspection::Verdict::MoveAside;
    found.why = std::move(why);
    return found;
}

int readPragma(sqlite3* db, std::string_view sql, std::int64_t& value) {
    int rc = SQLITE_OK;
    Query query = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(query.get());
    if (rc != SQLITE_ROW) return rc;
    value = sqlite3_column_int64(query.get(), 0);
    return SQLITE_OK;
}

// Decides whether the file is a profile of ours (or a new, empty database) and reads its rows.
// Rows we cannot make sense of are skipped one by one: a single odd row must not cost the player
// the rest of the profile.
// The database header's write version (byte 18) says which SQLite may write the file; one newer
// than this program's leaves it read-only however the folder is set.
bool headerForbidsWrites(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char header[20] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    return got == sizeof header && header[18] > 2 && header[19] <= 2;
}

// A table of the right columns can still refuse every write the game makes (a CHECK or a
// trigger of someone else's): try one of each kind and take it back. Only a refusal that will
// never pass by itself counts; a busy, full or read-only file is trouble of the moment, unless
// the file's own header forbids writes (a newer format: SQLite opens it read-only for good).
std::optional<std::string> refusesWrites(sqlite3* db, const std::filesystem::path& path) {
    const int rc = sqlite3_exec(
        db,
        "SAVEPOINT probe;"
        "INSERT OR REPLACE INTO profile(key, kind, value) VALUES (char(1) || 'probe', 'int', 0);"
        "INSERT OR REPLACE INTO profile(key, kind, value) VALUES (char(1) || 'probe', 'string', "
        "'');",
        nullptr, nullptr, nullptr);
    const std::string text = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK TO probe; RELEASE probe;", nullptr, nullptr, nullptr);
    // A probe that failed half-way may leave its transaction open; nothing of it may stay.
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    if (primary == SQLITE_CONSTRAINT || primary == SQLITE_ERROR || primary == SQLITE_MISMATCH ||
        isDamage(rc))
        return "refuses the game's own writes (" + text + ")";
    if (primary == SQLITE_READONLY && headerForbidsWrites(path))
        return "has a file format this program can only read (" + text + ")";
    return std::nullopt;
}

Inspection inspect(sqlite3* db, const std::function<void(const std::string&)>& log) {
    std::int64_t applicationId = 0;
    std::int64_t userVersion = 0;
    if (int rc = readPragma(db, "PRAGMA application_id", applicationId); rc != SQLITE_OK) {
        return sqliteProblem(db, rc);
    }
    if (int rc = readPragma(db, "PRAGMA user_version", userVersion); rc != SQLITE_OK) {
        return sqliteProblem(db, rc);
    }

    int rc = SQLITE_OK;
    {
        // quick_check also reports rows that break the CHECK on kind. Such a row is skipped on its
        // own below; it is no reason to move the whole profile aside.
        sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
        Query check = prepare(db, "PRAGMA quick_check", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        const std::string verdict = rc == SQLITE_ROW ? columnText(check.get(), 0) : "";
        check.reset();
        sqlite3_exec(db, "PRAGMA ignore_check_constraints=OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_ROW) return sqliteProblem(db, rc);
        if (verdict != "ok") {
            return moveAsideBecause("failed its integrity check (" + verdict + ")");
        }
    }

    if (applicationId != 0 && applicationId != kApplicationId) {
        return moveAsideBecause("belongs to another program (application_id " +
                                std::to_string(applicationId) + ")");
    }

    bool anyTable = false;
    bool profileTable = false;
    bool copyTable = false;
    {
        Query tables = prepare(
            db,
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
            "ESCAPE '!'",
            rc);
        if (rc != SQLITE_OK) return sqliteProblem(db, rc);
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
            anyTable = true;
            const std::string name = columnText(tables.get(), 0);
            profileTable = profileTable || name == "profile";
            copyTable = copyTable || name == "profile_copy";
        }
        if (rc != SQLITE_DONE) return sqliteProblem(db, rc);
    }

    Inspection found;
    found.verdict = Inspection::Verdict::Profile;
    found.userVersion = userVersion;
    found.needsStamp = applicationId != kApplicationId || userVersion < kSchemaVersion;
    // Every file we stamp got its table in the same transaction: a stamped file without one has
    // lost its schema, and is no new profile.
    if (!anyTable && applicationId == kApplicationId)
        return moveAsideBecause("is damaged (its table of values is missing)");
    if (!anyTable) return found;
    if (!profileTable) return moveAsideBecause("holds another program's tables");
    found.hasProfileTable = true;

    {
        Query columns = prepare(db, "SELECT name, pk FROM pragma_table_info('profile')", rc);
        if (rc != SQLITE_OK) return sqliteProblem(db, rc);
        std::map<std::string, std::int64_t> shape;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            shape[columnText(columns.get(), 0)] = sqlite3_column_int64(columns.get(), 1);
        }
        if (rc != SQLITE_DONE) return sqliteProblem(db, rc);
        std::map<std::string, std::int64_t> ours{{"key", 1}, {"kind", 0}, {"value", 0}};
        if (shape != ours) {
            ours.emplace("sum", 0);
            if (shape != ours) return moveAsideBecause("has a profile table of another shape");
            found.hasSums = true;
        }
    }
    if (userVersion > kSchemaVersion) {
        log("profile store: the profile was written by a newer version (user_version " +
            std::to_string(userVersion) + "); reading what this version understands");
    }
    // From version 2 on, the checksums and the copy are part of every profile of ours.
    const bool checked = applicationId == kApplicationId && userVersion >= 2;
    std::vector<std::string> damage;
    if (checked && !found.hasSums) damage.push_back("the checksums of its rows are missing");
    if (found.hasSums && !copyTable) damage.push_back("its copy of the values is missing");

    Query rows = prepare(db,
                         found.hasSums ? "SELECT key, kind, value, sum FROM profile"
                                       : "SELECT key, kind, value FROM profile",
                         rc);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    int badRows = 0;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            log("profile store: a row without a key");
            ++badRows;
            continue;
        }
        std::string key = columnText(row, 0);
        const std::string kind = columnText(row, 1);
        const int type = sqlite3_column_type(row, 2);
        std::optional<StoreValue> value;
        if (kind == "int" && type == SQLITE_INTEGER) {
            const std::int64_t stored = sqlite3_column_int64(row, 2);
            const std::int64_t clamped =
                std::clamp<std::int64_t>(stored, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max());
            value = static_cast<std::int32_t>(clamped);
            if (clamped != stored) {
                log("profile store: key " + inQuotes(key) + " held " + std::to_string(stored) +
                    ", outside the 32-bit range; using " + std::to_string(clamped));
                ++badRows;
            }
        } else if (kind == "string" && type == SQLITE_TEXT) {
            value = columnText(row, 2);
        } else {
            static constexpr const char* kTypeNames[] = {"",     "integer", "real",
                                                         "text", "blob",    "null"};
            log("profile store: key " + inQuotes(key) + " has kind '" + kind + "' with a " +
                kTypeNames[type] + " value");
            ++badRows;
            continue;
        }
        if (found.hasSums && (sqlite3_column_type(row, 3) != SQLITE_INTEGER ||
                              sqlite3_column_int64(row, 3) != profile_check::rowSum(key, *value))) {
            log("profile store: key " + inQuotes(key) + " does not match its checksum");
            ++badRows;
            continue;
        }
        found.values.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) return sqliteProblem(db, rc);
    if (badRows > 0) damage.push_back(std::to_string(badRows) + " of its rows are damaged");

    std::optional<profile_check::Copy> copy;
    if (copyTable) {
        Query read = prepare(db, "SELECT data FROM profile_copy", rc);
        if (rc != SQLITE_OK) return sqliteProblem(db, rc);
        int copies = 0;
        while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
            ++copies;
            const auto* data = static_cast<const char*>(sqlite3_column_blob(read.get(), 0));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(read.get(), 0));
            if (copies == 1 && data) copy = profile_check::decode(std::string_view(data, size));
        }
        if (rc != SQLITE_DONE) return sqliteProblem(db, rc);
        if (copies != 1) copy.reset();
        if (!copy) damage.push_back("its copy of the values is damaged");
    }
    if (copy) {
        found.commits = copy->commits;
        if (damage.empty() && copy->values != found.values)
            damage.push_back("its rows and its copy of the values differ");
        // The copy passed its checksum, so it holds every value as last written.
        if (!damage.empty()) found.values = std::move(copy->values);
    } else {
        found.complete = damage.empty() || badRows == 0;
    }
    for (const std::string& what : damage) {
        if (!found.damage.empty()) found.damage += "; ";
        found.damage += what;
    }
    return found;
}

}  // namespace

ProfileStore::Group::Group(ProfileStore& store) : store_(store) {
    ++store_.groupDepth_;
}

ProfileStore::Group::~Group() {
    if (--store_.groupDepth_ > 0 || store_.groupWrites_ == 0) return;
    const int writes = std::exchange(store_.groupWrites_, 0);
    // A throw out of a destructor ends the program, and this one may run while another exception
    // unwinds. The group's writes stay queued until they land, so the next write or retry lands
    // them; only the log line about them can be lost.
    try {
        store_.land(writes == 1 ? std::string("a write")
                                : std::to_string(writes) + " writes together");
    } catch (...) {
    }
}

void ProfileStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

ProfileStore::ProfileStore(std::filesystem::path path) : ProfileStore(std::move(path), Options{}) {}

ProfileStore::ProfileStore(std::filesystem::path path, Options options)
    : path_(std::move(path)), options_(std::move(options)) {
    open();
}

ProfileStore::~ProfileStore() {
    // A throw here (the log's sink, memory for a line) would end the program instead of closing
    // the file: what already landed stays, and the file is closed whatever happens.
    try {
        if (!pending_.empty()) {
            // One last chance: the problem may have cleared since the last retry.
            flushPending();
            if (!pending_.empty()) {
                log("profile store: closing with " + std::to_string(pending_.size()) +
                    " unsaved writes: " + failure_.text);
            }
        }
        keepLogSmall(true);
    } catch (...) {
    }
    closeDb();
}

std::int32_t ProfileStore::readInt(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : 0;
}

std::string ProfileStore::readString(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

bool ProfileStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void ProfileStore::writeInt(std::string_view key, std::int32_t value) {
    write({PendingWrite::Kind::Set, std::string(key), value});
}

void ProfileStore::writeString(std::string_view key, std::string_view value) {
    write({PendingWrite::Kind::Set, std::string(key), std::string(value)});
}

void ProfileStore::eraseAll() {
    write({PendingWrite::Kind::EraseAll, {}, {}});
}

void ProfileStore::maintain(double realTime) {
    // Half a group never lands: its writes wait for its end.
    if (pending_.empty() || groupDepth_ > 0) return;
    // The try that queued the first write had no time attached; count the interval from here.
    // A clock that went backwards starts the count again too.
    if (!lastRetry_ || realTime < *lastRetry_) {
        lastRetry_ = realTime;
        return;
    }
    if (realTime - *lastRetry_ < options_.retryInterval) return;
    lastRetry_ = realTime;
    retry();
}

void ProfileStore::retryPending() {
    if (pending_.empty() || groupDepth_ > 0) return;
    lastRetry_.reset();
    retry();
}

void ProfileStore::retry() {
    if (flushPending()) return;
    // A retry that fails for the reason already in the log would only repeat it once a second.
    if (failure_.text != loggedFailure_) {
        loggedFailure_ = failure_.text;
        log("profile store: " + std::to_string(pending_.size()) +
            " writes still waiting: " + failure_.text);
    }
}

void ProfileStore::open() {
    if (connect()) return;
    log("profile store: " + path_.string() + " cannot be written yet: " + failure_.text +
        (loaded_ ? "" : " (nothing could be read either)"));
    loggedFailure_ = failure_.text;
    if (loaded_ || !fileExists()) return;
    // Starting empty here would put a new profile on top of the real one once it can be read.
    unreadable_ = true;
    toldPlayer_ = true;  // this message covers the writes that cannot land meanwhile
    log("profile store: " + path_.string() +
        " exists but cannot be read; nothing will be written to it until it can be");
    if (options_.notifyPlayer) {
        options_.notifyPlayer("Your saved progress cannot be loaded right now (" +
                              playerReason(failure_.code, failure_.text) +
                              "). The save file is kept as it is and nothing is written over it; "
                              "the game keeps trying.");
    }
}

// Anything at the path counts, and so does a path we may not even look at: only a file that is
// surely absent may be started anew.
bool ProfileStore::fileExists() const {
    if (inMemory()) return false;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path_, ec);
    if (ec) return ec != std::errc::no_such_file_or_directory;
    return status.type() != std::filesystem::file_type::not_found;
}

bool ProfileStore::inMemory() const {
    return path_ == ":memory:";
}

bool ProfileStore::openDb(Access access) {
    closeDb();
    int flags = SQLITE_OPEN_URI;
    flags |= access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                         : SQLITE_OPEN_READONLY;
    // immutable=1 reads a file whose folder forbids creating the -shm file that WAL readers
    // need; it is the last resort because it cannot see a WAL left behind by a crash.
    const std::string name = inMemory()
                                 ? path_.string()
                                 : toUri(path_, access == Access::Immutable ? "immutable=1" : "");
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags,
                                   options_.vfs.empty() ? nullptr : options_.vfs.c_str());
    if (rc != SQLITE_OK) {
        failure_ = {rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
        closeDb();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    logPages_ = 0;
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<ProfileStore*>(self)->logPages_ = pages;
            return SQLITE_OK;
        },
        this);
    // Closing the last connection would checkpoint the WAL into the file and delete it. Until the
    // file has passed for ours, that would rewrite (and cut the journal off) a file that may have
    // to be moved aside intact.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return true;
}

// Leaves db_ open and ready for writes, or closed with failure_ saying why. The first look at the
// file that succeeds, through whatever access the system grants, fills the in-memory copy.
bool ProfileStore::connect(int attempt) {
    if (db_) return true;
    Failure writeProblem;
    for (const Access access : {Access::ReadWrite, Access::ReadOnly, Access::Immutable}) {
        if (access != Access::ReadWrite && loaded_) break;
        if (!openDb(access)) {
            if (access == Access::ReadWrite) writeProblem = failure_;
            continue;
        }
        bool writable = access == Access::ReadWrite;
        if (writable && sqlite3_db_readonly(db_, "main") == 1) {
            writeProblem = {SQLITE_READONLY, sqlite3_errstr(SQLITE_READONLY)};
            writable = false;
            if (loaded_) break;
        }
        Inspection found = inspect(db_, [this](const std::string& line) { log(line); });
        if (writable && found.verdict == Inspection::Verdict::Profile && found.hasProfileTable)
            if (std::optional<std::string> why = refusesWrites(db_, path_)) {
                // What it holds is readable: the game keeps it, and the fresh file gets it.
                if (!loaded_) adopt(std::move(found.values));
                found.verdict = Inspection::Verdict::MoveAside;
                found.why = *why;
            }
        // SQLite takes a file shorter than one page for an empty database; with bytes in it, it
        // is what is left of a profile (or of something else), never a new one.
        if (found.verdict == Inspection::Verdict::Profile && !found.hasProfileTable &&
            !inMemory() && !startsAsDatabase()) {
            found.verdict = Inspection::Verdict::MoveAside;
            found.why = "is damaged (too short to hold a profile)";
        }
        if (found.verdict == Inspection::Verdict::Profile && found.hasSums && found.damage.empty())
            if (const auto noted = notedCommits(); noted && *noted > found.commits) {
                found.damage =
                    "its log lost the last " + std::to_string(*noted - found.commits) + " saves";
                found.complete = false;
            }
        // A file of ours with damage inside: what could be read goes on to a fresh file.
        if (found.verdict == Inspection::Verdict::Profile && !found.damage.empty() &&
            access != Access::Immutable) {
            if (!loaded_) adopt(std::move(found.values));
            found.verdict = Inspection::Verdict::MoveAside;
            found.why = "is damaged (" + found.damage + ")";
            asideNote_ = found.complete ? AsideNote::DamagedAllRead : AsideNote::DamagedPartlyRead;
        }
        // An immutable reader ignores the WAL: with one beside the file it would see older values
        // (and a file caught halfway through a checkpoint can look damaged to it). Only a reader
        // that sees the whole file may fill the copy or have the file moved aside.
        if (access == Access::Immutable && found.verdict != Inspection::Verdict::Unreadable &&
            (found.verdict == Inspection::Verdict::MoveAside || !found.damage.empty() ||
             walHoldsWrites())) {
            found.verdict = Inspection::Verdict::Unreadable;
            found.code = SQLITE_CANTOPEN;
        }
        if (found.verdict == Inspection::Verdict::MoveAside) {
            closeDb();
            if (attempt > 0) {
                failure_ = {SQLITE_CANTOPEN, "the fresh profile " + found.why};
                return false;
            }
            if (!moveAside(found.why)) return false;
            // A file we had read is gone; everything the game holds must reach the fresh one.
            if (loaded_) {
                pending_.clear();
                for (const auto& [key, value] : values_) {
                    pending_.push_back({PendingWrite::Kind::Set, key, value});
                }
            }
            return connect(attempt + 1);
        }
        if (found.verdict == Inspection::Verdict::Unreadable) {
            if (writable) writeProblem = {found.code, found.why};
            closeDb();
            // Only a refusal to create the -wal or -shm file is worth another way in; a busy or
            // failing disk would answer the same, and an immutable read would ignore its locks.
            const int primary = found.code & 0xff;
            if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) continue;
            break;
        }
        if (!loaded_) {
            adopt(std::move(found.values));
            commits_ = found.commits;
        }
        if (writable && prepareForWrites(found.needsStamp, found.userVersion,
                                         found.hasProfileTable && !found.hasSums)) {
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            // A log grown by an earlier run (or an older version) gives its space back now.
            keepLogSmall(true);
            rememberFile();
            return true;
        }
        if (writable) writeProblem = failure_;
        break;
    }
    closeDb();
    failure_ = writeProblem;
    return false;
}

// Takes what the file holds as the base. A file that was there but could not be read wins over
// everything the game did meanwhile (that was done on an empty profile, not on the player's).
// Writes made while there was no file at all go on top, as they did when the game made them.
void ProfileStore::adopt(std::map<std::string, StoreValue, std::less<>> found) {
    values_ = std::move(found);
    if (unreadable_) {
        unreadable_ = false;
        log("profile store: " + path_.string() + " can be read now; " +
            std::to_string(pending_.size()) +
            " writes made while it could not be read were dropped");
        pending_.clear();
        if (options_.notifyPlayer) {
            options_.notifyPlayer("Your saved progress could be loaded now.");
        }
    }
    for (const PendingWrite& write : pending_) {
        if (write.kind == PendingWrite::Kind::EraseAll) {
            values_.clear();
        } else {
            values_.insert_or_assign(write.key, write.value);
        }
    }
    loaded_ = true;
}

bool ProfileStore::prepareForWrites(bool stamp, std::int64_t userVersion, bool addSums) {
    auto exec = [this](const std::string& sql) {
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) failure_ = {rc, sqlite3_errmsg(db_)};
        return rc == SQLITE_OK;
    };
    if (!inMemory()) {
        int rc = SQLITE_OK;
        Query mode = prepare(db_, "PRAGMA journal_mode=WAL", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) {
            failure_ = {rc, sqlite3_errmsg(db_)};
            return false;
        }
        // Without WAL (a file system with no shared memory) every commit is still synced, only
        // slower; saving that way beats not saving.
        if (const std::string current = columnText(mode.get(), 0); current != "wal") {
            log(LogPriority::Info,
                "profile store: WAL is not available here; journal mode stays " + current);
        }
    }
    if (!exec("PRAGMA synchronous=FULL")) return false;
    auto prepareKept = [this](std::string_view sql, Statement& statement) {
        int rc = SQLITE_OK;
        Query query = prepare(db_, sql, rc);
        if (rc != SQLITE_OK) {
            failure_ = {rc, sqlite3_errmsg(db_)};
            return false;
        }
        statement.reset(query.release());
        return true;
    };
    auto prepareAll = [&] {
        return prepareKept(
                   "INSERT OR REPLACE INTO profile(key, kind, value, sum) VALUES(?1, ?2, ?3, ?4)",
                   upsert_) &&
               prepareKept("DELETE FROM profile", erase_) &&
               prepareKept("INSERT OR REPLACE INTO profile_copy(id, data) VALUES(1, ?1)", copy_);
    };
    if (!stamp) return prepareAll();

    std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS profile(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
        "CHECK(kind IN ('int', 'string')), value NOT NULL, sum INTEGER) WITHOUT ROWID;";
    if (addSums) sql += "ALTER TABLE profile ADD COLUMN sum INTEGER;";
    sql +=
        "CREATE TABLE IF NOT EXISTS profile_copy(id INTEGER PRIMARY KEY CHECK(id = 1), data "
        "BLOB NOT NULL);"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) + ";";
    if (userVersion < kSchemaVersion) {
        sql += "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
    }
    auto rollback = [this] {
        if (db_ && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    if (!exec(sql) || !prepareAll()) {
        rollback();
        closeDb();
        return false;
    }
    // The rows of an older profile get their checksums: written anew from what was read (the
    // copy holds the same). A new file's table is empty, and so is its copy.
    bool ok = true;
    if (addSums) {
        ok = apply({PendingWrite::Kind::EraseAll, {}, {}});
        for (auto it = values_.begin(); ok && it != values_.end(); ++it)
            ok = apply({PendingWrite::Kind::Set, it->first, it->second});
    }
    ok = ok && writeCopy(addSums ? values_ : decltype(values_){}) && execute("COMMIT");
    if (!ok) {
        rollback();
        closeDb();
        return false;
    }
    ++commits_;
    noteCommit();
    if (options_.afterCommit) options_.afterCommit();
    if (addSums)
        log(LogPriority::Info,
            "profile store: " + path_.string() + " now keeps a checksum with every value");
    return true;
}

bool ProfileStore::writeCopy(const std::map<std::string, StoreValue, std::less<>>& values) {
    const std::string data = profile_check::encode({values, commits_ + 1});
    sqlite3_stmt* statement = copy_.get();
    sqlite3_bind_blob64(statement, 1, data.data(), data.size(), SQLITE_TRANSIENT);
    return step(statement);
}

// One write in the transaction flushPending() holds open.
bool ProfileStore::apply(const PendingWrite& write) {
    sqlite3_stmt* statement = nullptr;
    if (write.kind == PendingWrite::Kind::EraseAll) {
        statement = erase_.get();
    } else {
        statement = upsert_.get();
        sqlite3_bind_text64(statement, 1, write.key.data(), write.key.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
        if (const auto* number = std::get_if<std::int32_t>(&write.value)) {
            sqlite3_bind_text(statement, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(statement, 3, *number);
        } else {
            const auto& text = std::get<std::string>(write.value);
            sqlite3_bind_text(statement, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        sqlite3_bind_int64(statement, 4, profile_check::rowSum(write.key, write.value));
    }
    return step(statement);
}

// Runs a bound statement once and makes it ready for the next binding; a failure is kept in
// failure_, and one that leaves the connection unusable closes it.
bool ProfileStore::step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) failure_ = {rc, sqlite3_errmsg(db_)};
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    if (!keepsConnection(rc)) closeDb();
    return false;
}

bool ProfileStore::execute(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    failure_ = {rc, sqlite3_errmsg(db_)};
    if (!keepsConnection(rc)) closeDb();
    return false;
}

void ProfileStore::write(PendingWrite write) {
    if (write.kind == PendingWrite::Kind::EraseAll) {
        values_.clear();
        if (listener_) listener_->onErase();
        // Nothing queued before an erase matters any more.
        pending_.clear();
    } else {
        values_.insert_or_assign(write.key, write.value);
        if (listener_) listener_->onWrite(write.key, write.value);
        // A later value for the same key supersedes the queued one; this keeps the queue as
        // short as the profile even when the disk stays full for a whole session.
        std::erase_if(pending_, [&](const PendingWrite& queued) {
            return queued.kind == PendingWrite::Kind::Set && queued.key == write.key;
        });
    }
    const std::string what = write.kind == PendingWrite::Kind::EraseAll
                                 ? std::string("the erase of every key")
                                 : "key " + inQuotes(write.key);
    pending_.push_back(std::move(write));
    if (groupDepth_ > 0) {
        ++groupWrites_;
        return;
    }
    land(what);
}

void ProfileStore::land(const std::string& what) {
    if (flushPending()) return;

    log("profile store: could not save " + what + " yet: " + failure_.text);
    loggedFailure_ = failure_.text;
    lastRetry_.reset();
    if (!toldPlayer_) {
        toldPlayer_ = true;
        if (options_.notifyPlayer) {
            options_.notifyPlayer(
                "Progress cannot be saved yet: " + playerReason(failure_.code, failure_.text) +
                ". The game keeps trying.");
        }
    }
}

// Lands the whole queue, in order, in one transaction: writes that waited together (a group, or
// everything queued while the disk refused) reach the disk together or not at all.
bool ProfileStore::flushPending() {
    const bool wasWaiting = toldPlayer_;
    if (!pending_.empty() && !connect()) return false;
    // Connecting may have dropped the queue (a file that could not be read wins over it).
    if (!pending_.empty() && !stillAtItsPath()) return false;
    if (!pending_.empty()) {
        if (!execute("BEGIN IMMEDIATE")) return false;
        bool ok = true;
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
            ok = apply(*it);
        // The copy says what the rows hold once the queue is in: the game's values.
        ok = ok && writeCopy(values_) && execute("COMMIT");
        if (!ok) {
            if (db_ && sqlite3_get_autocommit(db_) == 0) execute("ROLLBACK");
            return false;
        }
        ++commits_;
        noteCommit();
        pending_.clear();
        keepLogSmall(false);
        if (options_.afterCommit) options_.afterCommit();
    }
    if (wasWaiting) {
        log(LogPriority::Info, "profile store: saving works again; every waiting write is on disk");
        toldPlayer_ = false;
        loggedFailure_.clear();
    }
    return true;
}

// Left alone, the log only grows until a checkpoint, and on a small volume it can take the last
// free space and keep it: every write would then fail, in this run and the next. Copying it into
// the file once it holds a few pages (and at open and close) keeps it small; folding after every
// commit would cost each write two more syncs. A checkpoint that fails loses nothing (the commits
// are in the log) and is tried again after the next write.
void ProfileStore::keepLogSmall(bool now) {
    if (!db_ || inMemory() || (!now && logPages_ < kFoldAfterPages)) return;
    // A reader of the file (a tool) is never waited for: then the log stays until a later try.
    sqlite3_busy_timeout(db_, 0);
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (rc == SQLITE_OK) {
        logPages_ = 0;
        // Everything is in the file itself now: no log to lose, no count to compare.
        std::error_code ec;
        std::filesystem::remove(withSuffix(path_, kCommitCount), ec);
    }
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        const std::string text = sqlite3_errmsg(db_);
        if (text != loggedCheckpoint_) {
            loggedCheckpoint_ = text;
            log("profile store: could not fold the log into " + path_.string() + ": " + text);
        }
    } else if (rc == SQLITE_OK) {
        loggedCheckpoint_.clear();
    }
}

// SQLite stops replaying a log at its first bad frame and says nothing: the commits after it are
// gone. The count of commits, kept beside the file while the log holds some, shows the loss.
void ProfileStore::noteCommit() {
    if (inMemory()) return;
    std::ofstream out(withSuffix(path_, kCommitCount), std::ios::trunc);
    out << commits_ << '\n';
}

std::optional<std::uint64_t> ProfileStore::notedCommits() const {
    std::ifstream in(withSuffix(path_, kCommitCount));
    std::uint64_t count = 0;
    if (in >> count) return count;
    return std::nullopt;
}

// True for an empty file (a new profile) and for one that begins with a whole SQLite header.
bool ProfileStore::startsAsDatabase() const {
    static constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) return true;  // nothing there to keep
    char header[100] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    return got == 0 ||
           (got == sizeof header && std::equal(kHeader, kHeader + sizeof kHeader, header));
}

void ProfileStore::rememberFile() {
    struct stat now {};
    file_ = !inMemory() && ::stat(path_.c_str(), &now) == 0
                ? std::optional<FileId>(FileId{now.st_dev, now.st_ino})
                : std::nullopt;
}

// A connection keeps writing to the file it opened even after that file was deleted or another
// was put at its path: the writes would land nowhere the game will look. Checked before each
// write; the whole profile then goes to a new file at the path.
bool ProfileStore::stillAtItsPath() {
    if (!db_ || !file_) return true;
    struct stat now {};
    const bool present = ::stat(path_.c_str(), &now) == 0;
    if (present && now.st_dev == file_->device && now.st_ino == file_->inode) return true;
    // Closing folds the log into the old file and takes its journal files away from the path.
    closeDb();
    file_.reset();
    pending_.clear();
    for (const auto& [key, value] : values_)
        pending_.push_back({PendingWrite::Kind::Set, key, value});
    commits_ = 0;
    if (present) {
        asideNote_ = AsideNote::Replaced;
        if (!moveAside("was replaced by another file while the game ran", "replaced")) {
            asideNote_ = AsideNote::ByWhatWasRead;
            return false;
        }
    } else {
        std::error_code ec;
        std::filesystem::remove(withSuffix(path_, kCommitCount), ec);  // the old file's count
        log("profile store: " + path_.string() +
            " was deleted while the game ran; writing the whole profile anew");
        if (options_.notifyPlayer) {
            options_.notifyPlayer(
                "Your saved profile was deleted while the game ran; the game "
                "wrote all of your progress anew at " +
                path_.string() + ".");
        }
    }
    return connect();
}

bool ProfileStore::walHoldsWrites() const {
    std::error_code ec;
    const auto size =
        std::filesystem::file_size(std::filesystem::path(path_.string() + "-wal"), ec);
    return !ec && size > 0;
}

bool ProfileStore::moveAside(const std::string& why, std::string_view label) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal", kCommitCount};
    auto taken = [](const std::filesystem::path& candidate) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(candidate, ec));
    };
    // An earlier aside file is never overwritten, not even a lone -wal that lost its database.
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = withSuffix(path_, "." + std::string(label) + "-" + std::to_string(n));
        bool free = !taken(aside);
        for (const char* companion : kCompanions)
            free = free && !taken(withSuffix(aside, companion));
        if (free) break;
    }

    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        failure_ = {SQLITE_CANTOPEN, path_.string() + " " + why +
                                         " and could not be moved aside (" + ec.message() + ")"};
        return false;
    }
    // The journal files belong to the old file: they hold its latest writes, and left here a WAL
    // would be deleted or, worse, replayed into the fresh profile.
    for (const char* companion : kCompanions) {
        const auto from = withSuffix(path_, companion);
        if (!taken(from)) continue;
        std::filesystem::rename(from, withSuffix(aside, companion), ec);
        if (ec) log("profile store: could not move " + from.string() + " aside: " + ec.message());
    }
    log("profile store: " + path_.string() + " " + why + "; moved it to " + aside.string() +
        " and started a fresh profile");
    if (options_.notifyPlayer) {
        // When the file could be read, nothing of the player's is lost: it moves to the new one.
        const AsideNote note = std::exchange(asideNote_, AsideNote::ByWhatWasRead);
        std::string text;
        if (note == AsideNote::Replaced)
            text =
                "Your saved profile was replaced by another file while the game ran; the game "
                "wrote all of your progress anew at " +
                path_.string() + ". The other file was kept as " + aside.string() + ".";
        else if (note == AsideNote::DamagedAllRead)
            text =
                "Your saved profile was damaged, but everything in it could still be read; your "
                "progress was moved to a new save file.";
        else if (note == AsideNote::DamagedPartlyRead)
            text =
                "Your saved profile was damaged and some of it could not be read; what could "
                "be read was moved to a new save file.";
        else if (loaded_)
            text =
                "Your saved profile could not be written to, so your progress was moved to a "
                "new save file.";
        else
            text = "Your saved profile could not be read, so a fresh profile was started.";
        if (note != AsideNote::Replaced)
            text += " The old file was kept as " + aside.string() + ".";
        options_.notifyPlayer(text);
    }
    return true;
}

void ProfileStore::closeDb() {
    copy_.reset();
    upsert_.reset();
    erase_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void ProfileStore::log(LogPriority priority, const std::string& line) const {
    if (options_.log) options_.log(priority, line);
}

}  // namespace engine
