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

// The leak checker follows each thread's dynamically loaded TLS through __tls_get_addr; with Mesa's
// libraries it came to hold a block whose range is garbage ("DTLS 13 at 0x27d8-0x18000038da"), and the
// checker's tracer crashed reading it at exit, after every test had passed ("Tracer caught signal 11"),
// in some builds of this binary every time. Static TLS, where the game's own thread-locals live, is still
// scanned; what the GL libraries keep in theirs is suppressed below anyway.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n";
}

#endif
