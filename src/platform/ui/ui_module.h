#pragma once

namespace sr {

class TypeRegistry;

// Adds the ui module to the registry: the canvas and its widgets, and the system that turns touches into
// clicks.
void RegisterUiModule(TypeRegistry& registry);

}  // namespace sr
