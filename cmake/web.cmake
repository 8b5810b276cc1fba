# The web build: the same engine, game and renderer compiled with emscripten into a module for a browser
# page (tools/web/make_site.sh turns it into the site). Bullet and SQLite come from build-web/deps
# (tools/web/build_deps.sh); glm, nlohmann-json and stb are Debian's headers, seen through links there
# so that no other host header gets in.
set(STICKRAIL_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "Bullet and SQLite built with emcc")
set(STICKRAIL_WARNINGS -Wall -Wextra -Wpedantic -Werror)
set(WEB_DEPS "${STICKRAIL_WEB_DEPS}")
foreach(lib BulletDynamics BulletCollision LinearMath sqlite3)
  if(NOT EXISTS "${WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${WEB_DEPS}/lib/lib${lib}.a is missing: run tools/web/build_deps.sh (make web does)")
  endif()
endforeach()

# Exceptions carry scene load errors to the host; emscripten leaves catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# This compiler's libc++ has the coroutine types only under std::experimental (routines/coroutine_support.h)
# and says so on every use.
add_compile_options(-Wno-deprecated-experimental-coroutine)

set(SRC "${CMAKE_SOURCE_DIR}/src")

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS ${SRC}/platform/*.cpp)
# The browser sends its analytics with fetch(), not the desktop's HTTP client.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/platform/[a-z_]*/http_[a-z_]*\\.cpp$")
add_library(stickrail_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(stickrail_platform PUBLIC ${SRC})
target_include_directories(stickrail_platform SYSTEM PUBLIC ${WEB_DEPS}/include ${WEB_DEPS}/include/bullet
                           ${WEB_DEPS}/host-include ${WEB_DEPS}/host-include/stb)
target_compile_options(stickrail_platform PRIVATE ${STICKRAIL_WARNINGS})
target_compile_definitions(stickrail_platform PUBLIC STICKRAIL_ASSET_DIR="/assets" GLM_FORCE_SILENT_WARNINGS
                           STICKRAIL_VERSION="${STICKRAIL_VERSION}")
target_link_libraries(stickrail_platform PUBLIC ${WEB_DEPS}/lib/libBulletDynamics.a
                      ${WEB_DEPS}/lib/libBulletCollision.a ${WEB_DEPS}/lib/libLinearMath.a ${WEB_DEPS}/lib/libsqlite3.a)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${SRC}/game/*.cpp)
add_library(stickrail_game STATIC ${GAME_SOURCES})
target_compile_options(stickrail_game PRIVATE ${STICKRAIL_WARNINGS})
target_link_libraries(stickrail_game PUBLIC stickrail_platform)
# As on the desktop (src/CMakeLists.txt): the level builder's arithmetic without fused multiply-adds.
file(GLOB LEVEL_BUILDER_SOURCES CONFIGURE_DEPENDS ${SRC}/game/levels/*.cpp)
set_source_files_properties(${LEVEL_BUILDER_SOURCES} ${SRC}/platform/core/portable_math.cpp
                            ${SRC}/platform/splines/rail_curve.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)

# The renderer without its SDL window and the developer menu's ImGui; its GL include lands on GLES3.
file(GLOB_RECURSE RENDER_SOURCES CONFIGURE_DEPENDS ${SRC}/render/*.cpp)
list(FILTER RENDER_SOURCES EXCLUDE REGEX ".*/(window|imgui_layer)\\.cpp$")
add_library(stickrail_render STATIC ${RENDER_SOURCES})
target_include_directories(stickrail_render BEFORE PRIVATE ${SRC}/render/webgl)
target_compile_options(stickrail_render PRIVATE ${STICKRAIL_WARNINGS})
target_link_libraries(stickrail_render PUBLIC stickrail_platform)

# The text's atlas, baked at build time by the same font code compiled for node, so that its pixels are the
# ones the browser would bake; the page ships it in place of the two fonts.
set(FONT_DIR /usr/share/fonts/truetype/dejavu)
set(FONT_ATLAS "${CMAKE_BINARY_DIR}/fonts/dejavu_sans.atlas")
target_compile_definitions(stickrail_render PUBLIC STICKRAIL_FONT_ATLAS="/fonts/dejavu_sans.atlas")
add_executable(bake_font_atlas ${CMAKE_SOURCE_DIR}/tools/bake_font_atlas.cpp)
target_compile_options(bake_font_atlas PRIVATE ${STICKRAIL_WARNINGS})
target_link_libraries(bake_font_atlas PRIVATE stickrail_render)
# Compiled at once from the file: this emscripten would fetch() it, which a recent node refuses for a path.
target_link_options(bake_font_atlas PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sWASM_ASYNC_COMPILATION=0)
add_custom_command(OUTPUT ${FONT_ATLAS} COMMAND bake_font_atlas ${FONT_ATLAS}
                   DEPENDS bake_font_atlas ${FONT_DIR}/DejaVuSans.ttf ${FONT_DIR}/DejaVuSans-Bold.ttf
                   COMMENT "Baking the font atlas")
add_custom_target(font_atlas DEPENDS ${FONT_ATLAS})

# The app's libraries as on the desktop (src/CMakeLists.txt), with the browser's host and devices in place of
# SDL's, and without the desktop's commands and developer menu.
include(${CMAKE_SOURCE_DIR}/cmake/app_library.cmake)
stickrail_app_library(scripts "" stickrail_game)
stickrail_app_library(session "" stickrail_app_scripts)
target_compile_definitions(stickrail_app_session PRIVATE STICKRAIL_COLLECTOR_URL="${STICKRAIL_COLLECTOR_URL}")
stickrail_app_library(proving "" stickrail_app_session stickrail_render)
stickrail_app_library(devices "sdl_[a-z_]*" stickrail_platform)
stickrail_app_library(hosts "web_main|windowed_host|input_mapper|dev_menu" stickrail_app_session stickrail_app_devices
                      stickrail_app_proving stickrail_render)

add_executable(stickrail ${SRC}/app/hosts/web_main.cpp)
add_dependencies(stickrail font_atlas)
target_compile_options(stickrail PRIVATE ${STICKRAIL_WARNINGS})
target_link_libraries(stickrail PRIVATE stickrail_app_hosts stickrail_app_proving)
target_link_options(stickrail PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # Sound through emscripten's own OpenAL on Web Audio (app/devices/web_audio_device.cpp).
  -lopenal
  # The assets and the baked font, packed into stickrail.data at the paths the game reads them from; the
  # level tool's layouts and the demonstration scenes (a desktop --demo) are not played in the browser.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/layouts" "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/demos"
  "SHELL:--preload-file ${FONT_ATLAS}@/fonts/dejavu_sans.atlas")
# Packed at link time: an edited scene or prefab packs the site again.
file(GLOB_RECURSE PACKED_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json)
set_target_properties(stickrail PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js"
                      LINK_DEPENDS "${PACKED_ASSETS};${FONT_ATLAS}")
