# One folder of src/app as a library of its own: its sources but those whose names (without .cpp) match
# `exclude`, linked to the libraries it stands on (the arguments after `exclude`).
function(stickrail_app_library folder exclude)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/(${exclude})\\.cpp$")
  add_library(stickrail_app_${folder} STATIC ${sources})
  target_compile_options(stickrail_app_${folder} PRIVATE ${STICKRAIL_WARNINGS})
  target_link_libraries(stickrail_app_${folder} PUBLIC ${ARGN})
endfunction()
