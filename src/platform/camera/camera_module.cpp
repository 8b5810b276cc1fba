/*
 * Makes VirtualCamera known to a type registry under the name "sr::VirtualCamera".
 */
#include "platform/camera/camera_module.h"

#include "platform/camera/virtual_camera.h"
#include "platform/scene/field_codecs.h"

namespace sr {

void RegisterCameraModule(TypeRegistry& registry) {
  registry.RegisterComponent<VirtualCamera>("sr::VirtualCamera");
}

}  // namespace sr
