#pragma once

class StickmanEvents;

// What a racer's contact component calls on the thing it drives into, handing over the racer's channel.
class IObstacle {
 public:
  virtual ~IObstacle() = default;
  virtual void Initiate(StickmanEvents& stickmanEvents) = 0;
};
