#pragma once
#include "platform/scene/field_codecs.h"

// Registers a component class that only tests use, when the test binary starts.
#define SR_TEST_COMPONENT(T)                                 \
  namespace {                                                \
  [[maybe_unused]] const bool T##Registered = [] {           \
    ::sr::TypeRegistry::Instance().RegisterComponent<T>(#T); \
    return true;                                             \
  }();                                                       \
  }
