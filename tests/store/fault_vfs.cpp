/*
 * Sits between SQLite and the system's default VFS, passing calls on and making chosen ones fail
 * while a fault is set. SQLite enters through open, remove and access, which find their FaultVfs
 * through pAppData; open wraps the default VFS's file and records the owner in it, and the file
 * methods look the fault up through that owner. The fault is read at each call, so a change also
 * reaches files that are already open. The VFS record and the open files point back into the
 * FaultVfs, so it has to outlive the connections that use it.
 */
#include "fault_vfs.h"

#include <cstdint>

namespace dftest {
namespace {

// SQLite allocates szOsFile bytes per open file; the default VFS's own file lives right after
// this header.
struct FaultFile {
    // Must stay the first member: SQLite hands back a sqlite3_file pointer and self() casts it
    // straight to FaultFile.
    sqlite3_file base;
    const FaultVfs* owner;
    // this + 1 is the first byte after the header, inside the space that szOsFile reserves.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultFile* self(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file);
}
sqlite3_file* real(sqlite3_file* file) {
    return self(file)->real();
}
FaultVfs::Fault faultOf(sqlite3_file* file) {
    return self(file)->owner->fault();
}

int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    switch (faultOf(file)) {
        case FaultVfs::Fault::DiskFull:
            return SQLITE_FULL;
        case FaultVfs::Fault::ReadOnly:
        case FaultVfs::Fault::NoAccess:
            return SQLITE_IOERR_WRITE;
        case FaultVfs::Fault::None:
            break;
    }
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    // DiskFull does not fail a truncate; only the two faults that take write access away do.
    const FaultVfs::Fault fault = faultOf(file);
    if (fault == FaultVfs::Fault::ReadOnly || fault == FaultVfs::Fault::NoAccess) {
        return SQLITE_IOERR_TRUNCATE;
    }
    return real(file)->pMethods->xTruncate(real(file), size);
}

// Everything else goes straight through, shared memory included, so WAL works as usual.
const sqlite3_io_methods kMethods = {
    2,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), data, amount, offset);
    },
    fileWrite,
    fileTruncate,
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int deleteFlag) {
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    },
    nullptr,
    nullptr,
};

}  // namespace

// The object's address keeps the names of two living instances apart, so several can be registered
// at once.
FaultVfs::FaultVfs()
    : name_("dustfront-fault-" + std::to_string(reinterpret_cast<std::uintptr_t>(this))),
      real_(sqlite3_vfs_find(nullptr)) {
    // Version 2 is what makes SQLite look at xCurrentTimeInt64.
    vfs_.iVersion = 2;
    // With a 16-byte header and a default file of 120 bytes, SQLite would allocate 136 for each
    // open file.
    vfs_.szOsFile = static_cast<int>(sizeof(FaultFile)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    // SQLite keeps this pointer, so name_ must not change while the VFS is registered.
    vfs_.zName = name_.c_str();
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    vfs_.xDelete = remove;
    vfs_.xAccess = access;
    // The default VFS gets its own record r, not v, because it may read its own fields from it.
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
        sqlite3_vfs* r = static_cast<FaultVfs*>(v->pAppData)->real_;
        return r->xFullPathname(r, name, size, out);
    };
    vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
        sqlite3_vfs* r = static_cast<FaultVfs*>(v->pAppData)->real_;
        return r->xRandomness(r, size, out);
    };
    vfs_.xSleep = [](sqlite3_vfs* v, int micros) {
        sqlite3_vfs* r = static_cast<FaultVfs*>(v->pAppData)->real_;
        return r->xSleep(r, micros);
    };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) {
        sqlite3_vfs* r = static_cast<FaultVfs*>(v->pAppData)->real_;
        return r->xCurrentTime(r, out);
    };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
        sqlite3_vfs* r = static_cast<FaultVfs*>(v->pAppData)->real_;
        return r->xGetLastError(r, size, out);
    };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
        sqlite3_vfs* r = static_cast<FaultVfs*>(v->pAppData)->real_;
        return r->xCurrentTimeInt64(r, out);
    };
    // The 0 keeps the system's VFS as the default, so only connections that ask for name() meet
    // the faults.
    sqlite3_vfs_register(&vfs_, 0);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
}

int FaultVfs::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                   int* outFlags) {
    auto* owner = static_cast<FaultVfs*>(vfs->pAppData);
    auto* wrapped = self(file);
    // SQLite closes a file whose pMethods is set even when the open failed; null tells it there is
    // nothing to close.
    wrapped->base.pMethods = nullptr;
    wrapped->owner = owner;
    // Nameless files are SQLite's private temporaries, not the profile's.
    if (name && owner->fault_ == Fault::NoAccess) return SQLITE_CANTOPEN;
    // A request for READWRITE | CREATE on an existing file becomes a plain READONLY open; on a
    // missing file it fails.
    if (name && owner->fault_ == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
        int exists = 0;
        owner->real_->xAccess(owner->real_, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists) return SQLITE_CANTOPEN;
        // What the default VFS does itself when the file's permissions say read-only.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = owner->real_->xOpen(owner->real_, name, wrapped->real(), flags, outFlags);
    if (rc != SQLITE_OK) {
        // A failed xOpen may still leave methods that need closing. SQLite sees only the wrapper,
        // whose pMethods is null, so the inner file has to be closed here.
        if (wrapped->real()->pMethods) wrapped->real()->pMethods->xClose(wrapped->real());
        return rc;
    }
    wrapped->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int FaultVfs::remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* owner = static_cast<FaultVfs*>(vfs->pAppData);
    if (owner->fault_ == Fault::ReadOnly || owner->fault_ == Fault::NoAccess) {
        return SQLITE_IOERR_DELETE;
    }
    return owner->real_->xDelete(owner->real_, name, syncDir);
}

int FaultVfs::access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    auto* owner = static_cast<FaultVfs*>(vfs->pAppData);
    // Only the question about write access gets a made-up answer, and as a successful call with
    // result 0. Existence checks still tell the truth under every fault.
    if (flags == SQLITE_ACCESS_READWRITE && owner->fault_ != Fault::None &&
        owner->fault_ != Fault::DiskFull) {
        *result = 0;
        return SQLITE_OK;
    }
    return owner->real_->xAccess(owner->real_, name, flags, result);
}

}  // namespace dftest
