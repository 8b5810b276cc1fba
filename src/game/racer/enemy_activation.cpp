/*
 * Registers a rival's start rule and its delay with reflection under their field names.
 */
#include "game/racer/enemy_activation.h"

#include "platform/scene/field_codecs.h"

void EnemyActivation::Reflect(sr::TypeBuilder<EnemyActivation>& b) {
  b.Field("delayType", &EnemyActivation::delayType).Field("delayTime", &EnemyActivation::delayTime);
}
