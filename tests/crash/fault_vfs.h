/*
 * Sits between SQLite and the system's VFS: each open file is a small wrapper whose methods pass
 * the call on to the real file, placed right behind it in memory. Writes, truncates, syncs and
 * deletes first go through one counter that can kill the process; reads, writes, truncates and
 * syncs can also return an error code instead of reaching the real file. The counter and the
 * chosen faults are shared by the whole process. install() has to run before a database is opened,
 * since a connection keeps the VFS it was opened with.
 */
#pragma once
// An SQLite VFS over the system's own that makes its file operations fail the way a full disk or
// a bad disk does, or kills the process (SIGKILL, as the system would) right before the N-th
// write, sync or truncate. Installed as the default VFS, so the preference store uses it without
// knowing: what is tested is the store's real code on a real file.
#include <signal.h>
#include <sqlite3.h>

#include <atomic>

namespace gw::faultvfs {

// DiskFull makes writes and truncates fail but lets syncs through; IoError makes all three fail.
enum class Failure { None, DiskFull, IoError };

struct Settings {
    // Writes (and truncates) fail with this; reads fail with an I/O error when failReads is set.
    std::atomic<Failure> writes{Failure::None};
    std::atomic<bool> failReads{false};
    // SIGKILL right before this write/sync/truncate (counted from 1 over every file); 0: never.
    std::atomic<long> killAtOperation{0};
    // Counts on until reset(), also with no kill point set, so a run without faults shows how many
    // points there are to kill at.
    std::atomic<long> operations{0};
};

inline Settings& settings() {
    static Settings s;
    return s;
}

namespace detail {

// base has to stay the first member: SQLite holds an sqlite3_file pointer, and casting it to File
// works because both start at the same address.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

inline sqlite3_vfs*& realVfs() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
}

inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// A durable operation: counted, and the kill point.
inline void operation() {
    // The increment yields the new count, so the first operation is number 1. With a kill point of
    // 3, operations 1 and 2 are passed on and the third dies before it reaches the real file.
    long n = ++settings().operations;
    long at = settings().killAtOperation.load();
    if (at > 0 && n >= at) raise(SIGKILL);
}

inline int writeFailure() {
    switch (settings().writes.load()) {
        case Failure::DiskFull:
            return SQLITE_FULL;
        case Failure::IoError:
            return SQLITE_IOERR_WRITE;
        case Failure::None:
            break;
    }
    return SQLITE_OK;
}

inline int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
inline int xRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    if (settings().failReads) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), out, n, at);
}
inline int xWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    operation();
    // The count is taken before the fault is looked at, so a write that fails uses up a number
    // too.
    if (int rc = writeFailure()) return rc;
    return real(f)->pMethods->xWrite(real(f), in, n, at);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    operation();
    // writeFailure() speaks of a write, so its I/O error is turned into the one for truncates;
    // SQLITE_FULL fits both.
    if (int rc = writeFailure()) return rc == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_TRUNCATE;
    return real(f)->pMethods->xTruncate(real(f), size);
}
inline int xSync(sqlite3_file* f, int flags) {
    operation();
    if (settings().writes.load() == Failure::IoError) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
inline int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
inline int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
inline int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
inline int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
inline int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
inline int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
inline int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
inline int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
inline void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
inline int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
inline int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), at, n, out);
}
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

inline const sqlite3_io_methods* methods() {
    static const sqlite3_io_methods m = {
        3,
        xClose,
        xRead,
        xWrite,
        xTruncate,
        xSync,
        xFileSize,
        xLock,
        xUnlock,
        xCheckReservedLock,
        xFileControl,
        xSectorSize,
        xDeviceCharacteristics,
        xShmMap,
        xShmLock,
        xShmBarrier,
        xShmUnmap,
        xFetch,
        xUnfetch,
    };
    return &m;
}

// SQLite hands over szOsFile bytes at f: the wrapper takes the front and the real VFS's file the
// rest, so the real file needs no allocation of its own.
inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Cleared first, so that an open that fails without setting it reads as null below and not as
    // leftover memory.
    file->real->pMethods = nullptr;
    int rc = realVfs()->xOpen(realVfs(), name, file->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set. Following the real file's
    // null or non-null gets it closed exactly when it has to be.
    file->base.pMethods = file->real->pMethods ? methods() : nullptr;
    return rc;
}
inline int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // Deleting the rollback journal is what commits in SQLite's default journal mode, so this is a
    // kill point as well. No Failure applies to it.
    operation();
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
inline int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
inline int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs()->xFullPathname(realVfs(), name, n, out);
}
inline void* xDlOpen(sqlite3_vfs*, const char* name) { return realVfs()->xDlOpen(realVfs(), name); }
inline void xDlError(sqlite3_vfs*, int n, char* out) { realVfs()->xDlError(realVfs(), n, out); }
inline void (*xDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return realVfs()->xDlSym(realVfs(), h, s); }
inline void xDlClose(sqlite3_vfs*, void* h) { realVfs()->xDlClose(realVfs(), h); }
inline int xRandomness(sqlite3_vfs*, int n, char* out) { return realVfs()->xRandomness(realVfs(), n, out); }
inline int xSleep(sqlite3_vfs*, int us) { return realVfs()->xSleep(realVfs(), us); }
inline int xCurrentTime(sqlite3_vfs*, double* out) { return realVfs()->xCurrentTime(realVfs(), out); }
inline int xGetLastError(sqlite3_vfs*, int n, char* out) { return realVfs()->xGetLastError(realVfs(), n, out); }
inline int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return realVfs()->xCurrentTimeInt64(realVfs(), out); }

}  // namespace detail

// Makes the fault VFS the default one (once per process; later calls do nothing).
inline void install() {
    static sqlite3_vfs vfs;
    // The stored real VFS doubles as the mark that this has run. A second run would find this VFS
    // as the default and take it for the real one, and each call would then recurse without end.
    if (detail::realVfs()) return;
    sqlite3_initialize();
    detail::realVfs() = sqlite3_vfs_find(nullptr);
    sqlite3_vfs* r = detail::realVfs();
    vfs = {};
    // Version 2 makes SQLite use xCurrentTimeInt64 and stops short of the system call methods of
    // version 3, which are not filled in.
    vfs.iVersion = 2;
    // Room for both files that xOpen lays out. With 8-byte pointers File takes 16 bytes, so a real
    // size of 100 gives 116.
    vfs.szOsFile = int(sizeof(detail::File)) + r->szOsFile;
    vfs.mxPathname = r->mxPathname;
    vfs.zName = "gw-fault";
    vfs.xOpen = detail::xOpen;
    vfs.xDelete = detail::xDelete;
    vfs.xAccess = detail::xAccess;
    vfs.xFullPathname = detail::xFullPathname;
    vfs.xDlOpen = detail::xDlOpen;
    vfs.xDlError = detail::xDlError;
    vfs.xDlSym = detail::xDlSym;
    vfs.xDlClose = detail::xDlClose;
    vfs.xRandomness = detail::xRandomness;
    vfs.xSleep = detail::xSleep;
    vfs.xCurrentTime = detail::xCurrentTime;
    vfs.xGetLastError = detail::xGetLastError;
    vfs.xCurrentTimeInt64 = detail::xCurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 1);
}

// Back to no faults and no kill point (the VFS stays installed).
inline void reset() {
    settings().writes = Failure::None;
    settings().failReads = false;
    settings().killAtOperation = 0;
    settings().operations = 0;
}

}  // namespace gw::faultvfs
