/*
 * Puts a SQLite VFS in front of the default one that can act as a disk without space. While a
 * FullDisk object lives, its VFS is the default, so databases opened without naming a VFS go
 * through it. Each open file is a small File header with the real file behind it, and the methods
 * pass their calls on to that file. Setting the static flag `full` makes writes and size hints
 * fail with SQLITE_FULL; reading, truncating, syncing and locking go on as before.
 */
#include "FullDisk.h"

#include <cstring>

namespace rl::test {
namespace {

// Our file: its own methods in front of the real file, which lives right behind it.
struct File {
  // Must come first: SQLite holds a sqlite3_file pointer, and the casts to File rely on both
  // having the same address.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), out, n, at); }
int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
  // The flag is looked at on every write, so a test can fill or free the disk while a database is
  // open.
  return FullDisk::full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), data, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
  // Growing the file ahead of writes is a write too.
  if (op == SQLITE_FCNTL_SIZE_HINT && FullDisk::full) return SQLITE_FULL;
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }

// Version 2 adds the four shared memory methods, which WAL mode needs. The two null entries are
// the memory mapping methods of version 3, which SQLite doesn't call at this version.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
  auto* file = reinterpret_cast<File*>(f);
  // SQLite allocated szOsFile bytes, which the constructor sized for both parts, so the real file
  // starts right after the header.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  // The base gets its own VFS pointer and not ours, whose pAppData has been replaced.
  const int rc = base->xOpen(base, name, file->real, flags, outFlags);
  // SQLite calls xClose only on a file whose methods are set.
  file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? &kMethods : nullptr;
  return rc;
}

}  // namespace

FullDisk::FullDisk() {
  // Looked up before registering: afterwards the default would be this VFS, and its calls would
  // lead back to itself.
  sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
  // The copy keeps the base's functions for everything but opening, such as deleting files and
  // random numbers.
  std::memcpy(&vfs_, base, sizeof vfs_);
  vfs_.pNext = nullptr;
  vfs_.zName = "ridgeline-full-disk";
  vfs_.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
  vfs_.pAppData = base;
  vfs_.xOpen = Open;
  // The flag is static and may still be set from outside, so each new disk starts with space.
  full = false;
  // The 1 makes it the default VFS.
  sqlite3_vfs_register(&vfs_, 1);
}

FullDisk::~FullDisk() {
  // Databases opened through it must be closed by now, as vfs_ ends with this object.
  sqlite3_vfs_unregister(&vfs_);
  full = false;
}

}  // namespace rl::test
