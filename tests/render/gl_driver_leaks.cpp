// Under AddressSanitizer, Mesa's software GL driver and the session bus connection SDL opens keep a few
// allocations until the process ends, and the driver is unloaded before the leak check runs, so its
// frames cannot even be named. Keep those libraries mapped and tell the leak checker they are not ours.
#if defined(__SANITIZE_ADDRESS__)
#define STICKRAIL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STICKRAIL_LEAK_CHECKED 1
#endif
#endif

#if defined(STICKRAIL_LEAK_CHECKED)

#include <dlfcn.h>

#include <initializer_list>

namespace {

const bool kDriversPinned = [] {
  for (const char* library : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  return true;
}();

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n";
}

#endif
