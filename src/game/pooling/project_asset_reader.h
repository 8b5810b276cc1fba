#pragma once
#include <string>

#include "scene/engine.h"
#include "scene/type_registry.h"

namespace pooling {

// Configuration assets are read outside any scene, so their fields get no asset database to resolve the
// prefabs and other assets they name. Pools and groups name both; they read through the running engine's.
template <class T>
void ReadProjectAsset(T& asset, const sr::Json& j, const std::string& file, const std::string& path) {
  sr::FieldContext ctx;
  ctx.file = file;
  ctx.path = path;
  if (sr::Engine* engine = sr::Engine::CurrentOrNull()) ctx.assets = &engine->Assets();
  sr::ReadFields(sr::StructInfo<T>(), &asset, j, ctx);
}

}  // namespace pooling
