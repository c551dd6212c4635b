# The browser build (Debian's emscripten): the same game linked twice. `gatewarden` runs under
# node with the host's files (tests play the scripted runs with it); `gatewarden_web` is the page's
# program, with the data folder preloaded and the per-user folder in the browser's storage.
# Both take their frames from the browser's or node's event loop (platform/app.cpp), never a
# blocking loop.
set(GW_WEB_COMMON -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -fexceptions)

target_link_options(gatewarden PRIVATE ${GW_WEB_COMMON} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0 "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node_pre.js")
set_target_properties(gatewarden PROPERTIES SUFFIX ".js"
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node_pre.js)
# Tests start the node build through a small script, as a cross build's through its emulator.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/gatewarden-run
     CONTENT "#!/bin/sh\nexec node \"$<TARGET_FILE:gatewarden>\" \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

add_executable(gatewarden_web app/main.cpp)
target_link_libraries(gatewarden_web PRIVATE ${GW_LINK_ALL} SDL2::SDL2)
# The data folder lies at /data, beside the program at /; there is no source tree to fall back on.
target_compile_definitions(gatewarden_web PRIVATE GW_SOURCE_DATA_DIR="/data" GW_BUILD_TREE_DIR="")
# SDL's audio needs two helpers this emscripten leaves out unless asked for (web/library_funcs.json).
# The data folder is packed on its own by `make web` (emscripten's file_packager into data.js
# and gatewarden.data), so that a change of data needs no new link.
target_link_options(gatewarden_web PRIVATE ${GW_WEB_COMMON} -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library_funcs.json
  -sEXPORTED_RUNTIME_METHODS=@${PROJECT_SOURCE_DIR}/web/runtime_methods.json
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/page_pre.js")
set_target_properties(gatewarden_web PROPERTIES SUFFIX ".js" OUTPUT_NAME gatewarden
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/page_pre.js)
