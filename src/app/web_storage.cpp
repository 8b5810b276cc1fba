#include "app/web_storage.h"

#include <emscripten.h>

namespace sr {

namespace {

// clang-format off
EM_JS(void, MountStorage, (const char* folder, int answerMs), {
  const dir = UTF8ToString(folder);
  // role: "deciding" until the tab knows whether it is the one that saves, then "writer", "reader" (another
  // tab saves) or "offline" (the storage did not answer and the player went on without it).
  const storage = Module.stickrailStorage =
      {ready: false, unread: false, role: 'deciding', busy: false, again: false, asked: 0, landed: 0};
  storage.saves = () => storage.role === 'writer';
  storage.saved = () => storage.saves() && !storage.unread && storage.landed === storage.asked;
  // What the page shows about the storage (index.html): the states above, "reader-free" once the tab that
  // saved has gone, and "slow" while the storage does not answer.
  let shown = null;
  const tell = (state) => {
    if (state === shown) return;
    shown = state;
    if (Module.onStorageState) Module.onStorageState(state);
  };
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
    // and writing it back would delete what the browser holds. A tab that does not save never writes: its
    // picture of the folder would replace what the saving tab wrote.
    if (!storage.ready || storage.unread || !storage.saves()) return;
    storage.asked++;
    if (storage.busy) storage.again = true;
    else start();
  };
  // The folder's files as the browser's file system stamps them, to the millisecond (the C library's stat
  // has whole seconds only, and a store that writes in place keeps its size, so two changes within a
  // second looked like one). The store replaces its prefs file by a rename: a new inode, however soon.
  let seen = "";
  const look = () => FS.readdir(dir).filter((name) => name !== '.' && name !== '..').map((name) => {
    const info = FS.stat(dir + '/' + name);
    return [name, info.ino, info.size, info.mtime.getTime()].join(':');
  }).join('/');
  storage.sync = () => {
    seen = look();
    storage.write();
  };
  storage.syncIfChanged = () => {
    if (storage.ready && look() !== seen) storage.sync();
  };
  storage.keep = (name) => {
    // A reader's copy would be newer than the saving tab's file and win over it at the next start.
    if (!storage.saves()) return;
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

  // IndexedDB's file system, except that a read back which answers after the player went on without it
  // is dropped: it would put older files under the game that is running.
  const storageFs = Object.assign({}, IDBFS, {
    syncfs: (mount, populate, callback) => IDBFS.getLocalSet(mount, (err, local) => {
      if (err) return callback(err);
      IDBFS.getRemoteSet(mount, (err, remote) => {
        if (err) return callback(err);
        if (populate && storage.role === 'offline') return callback('answered after the game went on');
        IDBFS.reconcile(populate ? remote : local, populate ? local : remote, callback);
      });
    }),
  });
  FS.mkdirTree(dir);
  FS.mount(storageFs, {}, dir);
  // The player may go on without the storage when it does not answer; it is read back if it answers first.
  storage.playWithoutSaving = () => {
    if (storage.ready) return;
    if (storage.role === 'writer') resign();
    storage.role = 'offline';
    restoreNewerCopies();
    storage.ready = true;
    tell('offline');
  };
  const read = () => {
    const slow = setTimeout(() => tell('slow'), answerMs);
    FS.syncfs(true, (err) => {
      if (storage.role === 'offline') return;
      clearTimeout(slow);
      if (err) console.warn('stickrail: cannot read the browser storage: ' + err + '; this visit is not saved there');
      storage.unread = !!err;
      const restored = restoreNewerCopies();
      storage.ready = true;
      tell(storage.role);
      if (restored) storage.write();
    });
  };

  // One tab saves. Each keeps its own picture of the folder and a write back puts the whole of it in the
  // browser, so a second tab would undo what the first saved: the first tab holds the storage's lock for
  // as long as it lives (a close, a reload or a crash lets it go), a tab opened beside it plays on without
  // saving and says so. The saving tab reads the folder once it holds the lock, so it sees everything the
  // last one saved. Without locks (a page on plain http from another computer) the tabs elect the one
  // that saves over a channel.
  const lockName = 'stickrail:' + dir;
  let resign = () => {};
  const decide = (role) => {
    if (storage.role !== 'deciding') return false;
    storage.role = role;
    if (role === 'reader') tell('reader');
    read();
    return true;
  };
  if (navigator.locks && navigator.locks.request) {
    const late = new AbortController();
    navigator.locks.request(lockName, {signal: late.signal}, () => {
      // A grant after this tab went on as a reader is let go at once.
      if (!decide('writer')) return undefined;
      return new Promise((release) => { resign = release; });
    }).catch(() => { /* the request was given up below */ });
    // The lock is waited for a second: a tab that reloads lets it go only as its old page ends.
    setTimeout(() => {
      if (storage.role !== 'deciding') return;
      late.abort();
      decide('reader');
      setInterval(() => navigator.locks.query().then((locks) => {
        if (storage.role !== 'reader') return;
        tell(locks.held.some((lock) => lock.name === lockName) ? 'reader' : 'reader-free');
      }), 2000);
    }, 1000);
  } else if (typeof BroadcastChannel === 'function') {
    // Each tab asks; the saving tab answers. Two tabs asking at once: the lower number saves.
    const channel = new BroadcastChannel(lockName);
    const id = Math.random();
    channel.onmessage = (event) => {
      const message = event.data || {};
      if (message.type === 'claim') {
        if (storage.role === 'writer') channel.postMessage({type: 'writer', id: id});
        else if (storage.role === 'deciding' && message.id < id) decide('reader');
        else if (storage.role === 'deciding') channel.postMessage({type: 'claim', id: id});
      } else if (message.type === 'writer') {
        decide('reader');
        if (storage.role === 'reader') tell('reader');
      } else if (message.type === 'gone' && storage.role === 'reader') {
        tell('reader-free');
      }
    };
    resign = () => channel.postMessage({type: 'gone'});
    addEventListener('pagehide', () => { if (storage.role === 'writer') resign(); });
    channel.postMessage({type: 'claim', id: id});
    setTimeout(() => { if (decide('writer')) channel.postMessage({type: 'writer', id: id}); }, 300);
  } else {
    decide('writer');
  }
});
EM_JS(int, StorageReady, (), { return Module.stickrailStorage.ready ? 1 : 0; });
EM_JS(void, SyncStorage, (), { Module.stickrailStorage.sync(); });
EM_JS(void, SyncStorageIfChanged, (), { Module.stickrailStorage.syncIfChanged(); });
EM_JS(void, KeepStorageCopy, (const char* name), { Module.stickrailStorage.keep(UTF8ToString(name)); });
// clang-format on

}  // namespace

WebStorage::WebStorage(std::string dir) : dir_(std::move(dir)) {
  MountStorage(dir_.c_str(), static_cast<int>(kAnswerSeconds * 1000));
}

bool WebStorage::Ready() const { return StorageReady() != 0; }

void WebStorage::KeepCopy(const std::string& name) {
  KeepStorageCopy(name.c_str());
  Sync();
}

void WebStorage::Sync() { SyncStorage(); }

void WebStorage::SyncIfChanged() { SyncStorageIfChanged(); }

}  // namespace sr
