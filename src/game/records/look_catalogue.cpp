/*
 * Holds the list of looks and finds one in it by its id.
 */
#include "game/records/look_catalogue.h"

// Built on the first call and unchanged after that, so references and pointers into it stay valid
// while the game runs. New ids must keep to lowercase letters and dots, at most 64 characters, or
// RecordsBook refuses the records file that names them.
const std::vector<Look>& AllLooks() {
  static const std::vector<Look> looks = {
      {"paint.lime", "paint", "LIME", 100, {0.45f, 0.9f, 0.2f, 1.0f}},
      {"paint.ocean", "paint", "OCEAN", 150, {0.15f, 0.45f, 1.0f, 1.0f}},
      {"paint.gold", "paint", "GOLD", 300, {1.0f, 0.78f, 0.12f, 1.0f}},
      {"paint.violet", "paint", "VIOLET", 200, {0.62f, 0.3f, 0.95f, 1.0f}},
      {"paint.coal", "paint", "COAL", 250, {0.22f, 0.22f, 0.26f, 1.0f}},
      {"cap.snow", "cap", "SNOW CAP", 80, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"cap.sky", "cap", "SKY CAP", 80, {0.35f, 0.75f, 1.0f, 1.0f}},
      {"cap.rose", "cap", "ROSE CAP", 120, {1.0f, 0.4f, 0.7f, 1.0f}},
      {"cap.night", "cap", "NIGHT CAP", 160, {0.1f, 0.1f, 0.15f, 1.0f}},
      {"trail.fire", "trail", "FIRE TRAIL", 400, {1.0f, 0.5f, 0.1f, 0.9f}},
      {"trail.ice", "trail", "ICE TRAIL", 400, {0.55f, 0.85f, 1.0f, 0.9f}},
      {"trail.neon", "trail", "NEON TRAIL", 500, {0.3f, 1.0f, 0.45f, 0.9f}},
      {"trail.candy", "trail", "CANDY TRAIL", 600, {1.0f, 0.35f, 0.85f, 0.9f}},
  };
  return looks;
}

// The pointer leads into the shared list, so callers must not free it.
const Look* FindLook(const std::string& id) {
  for (const Look& look : AllLooks())
    if (look.id == id) return &look;
  return nullptr;
}
