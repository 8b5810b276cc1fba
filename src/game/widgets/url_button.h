#pragma once
#include <string>

#include "scene/component.h"
#include "scene/type_registry.h"

// Opens its address with the system's handler when clicked.
class URLButton : public sr::Component {
 public:
  std::string url;

  void Click();

  static void Reflect(sr::TypeBuilder<URLButton>& b) { b.Field("url", &URLButton::url).Method("Click", &URLButton::Click); }
};
