#include "app/web_storage.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

namespace sr {

namespace {

// clang-format off
EM_JS(void, MountStorage, (const char* folder), {
  const dir = UTF8ToString(folder);
  const storage = Module.stickrailStorage =
      {ready: false, unread: false, busy: false, again: false, asked: 0, landed: 0};
  storage.saved = () => !storage.unread && storage.landed === storage.asked;
  // The copies in localStorage, one key per file of the folder: {"time": its modification time, "text": it}.
  const copyPrefix = 'stickrail:' + dir + '/';
  const warned = {};
  const warnOnce = (what, text) => {
    if (!warned[what]) console.warn('stickrail: ' + text);
    warned[what] = true;
  };
  // A write back covers the changes asked for before it starts: IDBFS looks at the files then.
  const start = () => {
    storage.busy = true;
    storage.again = false;
    const covering = storage.asked;
    FS.syncfs(false, (err) => {
      storage.busy = false;
      if (err) console.warn('stickrail: cannot save to the browser storage: ' + err);
      else storage.landed = Math.max(storage.landed, covering);
      if (storage.again) start();
      else if (Module.onStorageSaved) Module.onStorageSaved();
    });
  };
  storage.write = () => {
    // Until the folder is read back it is empty (or, when the reading failed, lacks what could not be read),
    // and writing it back would delete what the browser holds.
    if (!storage.ready || storage.unread) return;
    storage.asked++;
    if (storage.busy) storage.again = true;
    else start();
  };
  storage.keep = (name) => {
    const path = dir + '/' + name;
    try {
      const copy = {time: FS.stat(path).mtime.getTime(), text: FS.readFile(path, {encoding: 'utf8'})};
      localStorage.setItem(copyPrefix + name, JSON.stringify(copy));
    } catch (e) {
      warnOnce('keep', 'cannot copy ' + path + ' to localStorage (' + e + '); it is saved a moment later');
    }
  };
  // A copy newer than the file read back is a change whose write back had not landed when the page died.
  const restoreNewerCopies = () => {
    let restored = false;
    try {
      for (let i = 0; i < localStorage.length; ++i) {
        const key = localStorage.key(i);
        const name = key.startsWith(copyPrefix) ? key.slice(copyPrefix.length) : "";
        if (!name || name.includes('/')) continue;
        let copy = null;
        try { copy = JSON.parse(localStorage.getItem(key)); } catch (e) { continue; }
        if (!copy || typeof copy.time !== 'number' || typeof copy.text !== 'string') continue;
        const path = dir + '/' + name;
        let fileTime = -Infinity;
        try { fileTime = FS.stat(path).mtime.getTime(); } catch (e) { /* never written back */ }
        if (copy.time <= fileTime) continue;
        FS.writeFile(path, copy.text);
        FS.utime(path, copy.time, copy.time);
        restored = true;
      }
    } catch (e) {
      warnOnce('restore', 'cannot read the copies in localStorage (' + e + ')');
    }
    return restored;
  };
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, (err) => {
    if (err) console.warn('stickrail: cannot read the browser storage: ' + err + '; this visit is not saved there');
    storage.unread = !!err;
    const restored = restoreNewerCopies();
    storage.ready = true;
    if (restored) storage.write();
  });
});
EM_JS(int, StorageReady, (), { return Module.stickrailStorage.ready ? 1 : 0; });
EM_JS(void, WriteStorage, (), { Module.stickrailStorage.write(); });
EM_JS(void, KeepStorageCopy, (const char* name), { Module.stickrailStorage.keep(UTF8ToString(name)); });
// clang-format on

}  // namespace

WebStorage::WebStorage(std::string dir) : dir_(std::move(dir)) { MountStorage(dir_.c_str()); }

bool WebStorage::Ready() const { return StorageReady() != 0; }

void WebStorage::KeepCopy(const std::string& name) {
  KeepStorageCopy(name.c_str());
  Sync();
}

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
