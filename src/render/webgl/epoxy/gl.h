#pragma once
// The web build draws through WebGL2, which is OpenGL ES 3.0: the renderer keeps to that subset, so its
// libepoxy include lands on the GLES3 headers there. Only the web build puts this folder on the path.
#include <GLES3/gl3.h>
