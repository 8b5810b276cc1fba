#pragma once

namespace sr {

class TypeRegistry;

// Adds the camera module to the registry: the virtual camera.
void RegisterCameraModule(TypeRegistry& registry);

}  // namespace sr
