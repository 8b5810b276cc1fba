#pragma once
#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

// Swaps the text a designer edits the scene with for the one shown in play.
class TextControl : public sr::Component {
 public:
  void Start() override;

  static void Reflect(sr::TypeBuilder<TextControl>& b);

 private:
  sr::Ref<sr::Entity> editorText;
  sr::Ref<sr::Entity> playModeText;
};
