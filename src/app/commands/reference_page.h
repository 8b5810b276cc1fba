#pragma once
#include <string>

namespace sr {

class AssetDatabase;

// docs/reference.md, written from the type registry and the prefab files so that it cannot drift from them:
// the scene format, every component a scene may name with its fields and their types, the records those
// fields are written with, and every prefab with its entities and their components. `stickrail --reference`
// prints it; a test compares the committed page with it.
class ReferencePage {
 public:
  static std::string Write(AssetDatabase& assets);
};

}  // namespace sr
