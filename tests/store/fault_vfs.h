// A SQLite VFS over the system's default one that can pretend the disk is full or read-only.
// CI runs as root, where chmod cannot take write access away, so the tests fake it here.
#pragma once

#include <sqlite3.h>

#include <string>

namespace dftest {

class FaultVfs {
public:
    enum class Fault {
        None,
        // Every write to any file fails with SQLITE_FULL.
        DiskFull,
        // Files that exist open read-only, nothing new can be created, writes fail.
        ReadOnly,
        // Nothing opens at all (storage not mounted yet, no permission on the folder).
        NoAccess,
    };

    // Registers under a name unique to this instance; unregistered again by the destructor.
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    const std::string& name() const { return name_; }
    void set(Fault fault) { fault_ = fault; }
    Fault fault() const { return fault_; }

private:
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags);
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* result);

    std::string name_;
    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    Fault fault_ = Fault::None;
};

}  // namespace dftest
