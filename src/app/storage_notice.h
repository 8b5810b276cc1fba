#pragma once

namespace sr {

class Engine;
class Entity;

// The line a player sees on every screen while another copy of the game owns the data folder, so that
// nobody plays on believing their progress is kept. A canvas of its own, kept across scene loads, over
// every other canvas, and with no button of its own never in the way of a touch.
class StorageNotice {
 public:
  static constexpr const char* kText = "Another copy of the game is open:\nprogress made here is not saved";

  static Entity& Show(Engine& engine);
};

}  // namespace sr
