#pragma once
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// Opens its address with the system's handler when clicked.
class URLButton : public sr::Component {
 public:
  std::string url;

  void Click();

  static void Reflect(sr::TypeBuilder<URLButton>& b);
};
