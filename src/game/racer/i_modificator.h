#pragma once

class StickmanEvents;

// What a racer's contact component calls on the thing it drives into, handing over the racer's channel.
class IModificator {
 public:
  virtual ~IModificator() = default;
  virtual void Trigger(StickmanEvents& stickmanEvents) = 0;
};
