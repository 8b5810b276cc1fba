#pragma once

#include <map>
#include <string>
#include <tuple>

namespace sr {

// The data folder of the web build: the browser's persistent storage (IndexedDB) mounted as a folder.
// The files live in memory while the game runs; every change is written back to the browser (the files
// are compared after each frame) and so is everything when the page is hidden. A write back is
// asynchronous: what changed in the last moments before a phone kills the tab can be lost.
class WebStorage {
 public:
  // Mounts `dir` and starts reading it back from the browser; Ready() says when that has finished.
  explicit WebStorage(std::string dir);
  bool Ready() const;
  // Writes the folder back when a file in it changed since the last look.
  void SyncIfChanged();
  // Writes the folder back now (a write already running is followed by one more).
  void Sync();

 private:
  using Stamp = std::tuple<unsigned long long, long long, long long>;  // inode, size, modification time
  std::map<std::string, Stamp> Look() const;

  std::string dir_;
  std::map<std::string, Stamp> seen_;
};

}  // namespace sr
