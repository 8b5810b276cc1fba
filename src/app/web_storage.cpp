#include "app/web_storage.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

namespace sr {

namespace {

// clang-format off
EM_JS(void, MountStorage, (const char* folder), {
  const dir = UTF8ToString(folder);
  const storage = Module.stickrailStorage = {ready: false, busy: false, again: false};
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  storage.write = () => {
    if (storage.busy) { storage.again = true; return; }
    storage.busy = true;
    FS.syncfs(false, (err) => {
      storage.busy = false;
      if (err) console.warn('stickrail: cannot save to the browser storage: ' + err);
      if (storage.again) { storage.again = false; storage.write(); }
      else if (Module.onStorageSaved) Module.onStorageSaved();
    });
  };
  FS.syncfs(true, (err) => {
    if (err) console.warn('stickrail: cannot read the browser storage: ' + err);
    storage.ready = true;
  });
});
EM_JS(int, StorageReady, (), { return Module.stickrailStorage.ready ? 1 : 0; });
EM_JS(void, WriteStorage, (), { Module.stickrailStorage.write(); });
// clang-format on

}  // namespace

WebStorage::WebStorage(std::string dir) : dir_(std::move(dir)) { MountStorage(dir_.c_str()); }

bool WebStorage::Ready() const { return StorageReady() != 0; }

void WebStorage::Sync() {
  seen_ = Look();
  WriteStorage();
}

std::map<std::string, WebStorage::Stamp> WebStorage::Look() const {
  std::map<std::string, Stamp> files;
  DIR* folder = opendir(dir_.c_str());
  if (!folder) return files;
  while (dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    struct stat info {};
    if (name == "." || name == ".." || stat((dir_ + "/" + name).c_str(), &info) != 0) continue;
    // The store replaces its file by a rename, which gives a new inode even within the same millisecond.
    files[name] = {static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
                   static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
  }
  closedir(folder);
  return files;
}

void WebStorage::SyncIfChanged() {
  if (!Ready()) return;
  if (Look() != seen_) Sync();
}

}  // namespace sr
