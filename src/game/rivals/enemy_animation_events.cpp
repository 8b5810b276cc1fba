/*
 * Gives each of a rival's animation signals a log line of its own at construction.
 */
#include "game/rivals/enemy_animation_events.h"

#include "platform/log/log.h"
#include "platform/scene/field_codecs.h"

namespace {
// Keeps the bare pointer, so the text must outlive the signal, as string literals do.
std::function<void()> Line(const char* text) {
  return [text] { sr::Log::Info(text); };
}
}  // namespace

EnemyAnimationEvents::EnemyAnimationEvents()
    : OnKickRight(Line("OnKickRight Triggered!")),
      OnKickLeft(Line("OnKickLeft Triggered!")),
      OnKickFromBehind(Line("OnKickFromBehind Triggered!")),
      OnTurnRight(Line("OnTurnRight Triggered!")),
      OnTurnLeft(Line("OnTurnLeft Triggered!")),
      FallDown(Line("FallDown Triggered!")) {}
