#pragma once

#include <string>

namespace sr {

// The data folder of the web build: the browser's persistent storage (IndexedDB) mounted as a folder.
// The files live in memory while the game runs; every change is written back to the browser (the files
// are compared after each frame) and so is everything when the page is hidden. A write back is
// asynchronous, so the small files that matter most (the preferences) are also copied into the page's
// localStorage the moment they change: that copy lives in the browser's own process and outlives the
// tab's. On start-up the newer of the two copies wins.
//
// The page can tell what has landed: Module.stickrailStorage.asked counts the write backs asked for,
// .landed how many of them the browser holds, .saved() whether that is all of them. A folder that could
// not be read back is never written back, so what could not be read is not deleted.
//
// One tab saves: the first one open holds the storage (a Web Lock, or an election over a BroadcastChannel
// where the browser has no locks); a tab opened beside it reads the folder, plays on and writes nothing
// back, and the page says so (Module.onStorageState). A storage that does not answer within
// kAnswerSeconds lets the player go on without it (.playWithoutSaving()).
class WebStorage {
 public:
  static constexpr double kAnswerSeconds = 4.0;

  // Mounts `dir` and starts reading it back from the browser; Ready() says when that has finished.
  explicit WebStorage(std::string dir);
  bool Ready() const;
  // Copies the file `name` of the folder into localStorage now, then starts its write back.
  void KeepCopy(const std::string& name);
  // Writes the folder back when a file in it changed since the last look.
  void SyncIfChanged();
  // Writes the folder back now (a write already running is followed by one more).
  void Sync();

 private:
  std::string dir_;
};

}  // namespace sr
