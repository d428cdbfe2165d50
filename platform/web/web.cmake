# The browser build (WebAssembly through Emscripten): included by the top CMakeLists.txt
# when the tool chain is Emscripten's (make web configures it with emcmake). The game's
# libraries are the same; what differs is here, in platform/web/ and in app/web_main.cpp.
#
# NC_WEB_DEPS: the prefix where scripts/install-web-deps installed the static SDL2,
# SDL2_image, SDL2_ttf, SDL2_mixer, freetype and nlohmann-json builds (Box2D is built
# from third_party/box2d, as on the desktop).

set(NC_WEB_DEPS "" CACHE PATH "Prefix of the browser build's libraries (scripts/install-web-deps)")
if(NOT NC_WEB_DEPS)
  message(FATAL_ERROR "NC_WEB_DEPS is not set: configure through `make web`")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${NC_WEB_DEPS}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${NC_WEB_DEPS}")
# The tool chain's own folder holds an SDL2 config that pulls in its downloadable port;
# each library is named where install-web-deps put it.
foreach(_p SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype)
  set(${_p}_DIR "${NC_WEB_DEPS}/lib/cmake/${_p}" CACHE PATH "" FORCE)
endforeach()
set(nlohmann_json_DIR "${NC_WEB_DEPS}/share/cmake/nlohmann_json" CACHE PATH "" FORCE)

# No tests, benchmarks or packages in the browser build: they run on the desktop build.
set(NC_BENCH OFF CACHE BOOL "" FORCE)
# No threads in this build (see install-web-deps): music is synthesised on the main thread,
# one clip per frame, after the first frame.
set(NC_AUDIO_WORKER OFF CACHE BOOL "" FORCE)

# -sUSE_SDL=0: without it every compile gets the tool chain's SDL1 headers (and its ports,
# which would be downloaded). Exceptions are off by default there (a throw aborts); the
# content readers catch the JSON library's exceptions, so they are on, as wasm exceptions.
add_compile_options(-sUSE_SDL=0 -fwasm-exceptions)
add_link_options(-sUSE_SDL=0 -fwasm-exceptions)
# The tool chain's standard library lacks a few C++20 pieces the engine uses; the
# headers of platform/web/compat supply them, for this target only.
add_compile_options(
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-isystem ${CMAKE_SOURCE_DIR}/platform/web/compat>"
  "$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>")

# Static builds export SDL2_image::SDL2_image-static and the like.
macro(nc_web_alias_static pkg)
  if(TARGET ${pkg}::${pkg}-static AND NOT TARGET ${pkg}::${pkg})
    add_library(${pkg}::${pkg} INTERFACE IMPORTED)
    set_target_properties(${pkg}::${pkg} PROPERTIES INTERFACE_LINK_LIBRARIES ${pkg}::${pkg}-static)
  endif()
endmacro()

# The page: the game compiled to nanaclimb.js / .wasm, its content packed into
# nanaclimb.data, index.html with the page's own script, its service worker, manifest and
# icons. `site/` holds exactly what a static web host serves.
function(nc_web_app target)
  foreach(_p SDL2_image SDL2_ttf SDL2_mixer)
    nc_web_alias_static(${_p})
  endforeach()
  target_sources(${target} PRIVATE ${ARGN})
  # EM_ASM's arguments are $0, $1 ... in its JavaScript text.
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
  set(_web "${CMAKE_SOURCE_DIR}/platform/web")
  set(_site "${CMAKE_BINARY_DIR}/site")
  file(MAKE_DIRECTORY "${_site}")
  # SDL2's browser audio calls these library functions from JS.
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\",\"$dynCall\"]")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${_site}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sEXIT_RUNTIME=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
    "-sEXPORTED_RUNTIME_METHODS=['FS']"
    -lidbfs.js
    "SHELL:--pre-js ${_web}/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_web}/pre.js")
  # A change of content repacks the data file.
  file(GLOB_RECURSE _assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_assets})
  # The rest of the site (scripts/web/finish-site): the page and its service worker with
  # the build's version, the manifest, the icons rendered from the game's icon, and the
  # precompressed copies. NC_WEB_ICON_TOOL is the desktop icon renderer built for this
  # machine (scripts/build-web builds it).
  set(NC_WEB_ICON_TOOL "${CMAKE_BINARY_DIR}/host/nc_render_icon" CACHE FILEPATH
      "packaging/render_icon.cpp built for the build machine")
  set(_finished "${CMAKE_BINARY_DIR}/site-finished.stamp")
  add_custom_command(OUTPUT "${_finished}"
    COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/web/finish-site" "${_site}" "${_web}"
            "${CMAKE_SOURCE_DIR}/packaging/nanaclimb.svg" "${NC_WEB_ICON_TOOL}"
    COMMAND ${CMAKE_COMMAND} -E touch "${_finished}"
    DEPENDS ${target} "${_web}/index.html" "${_web}/sw.js" "${_web}/manifest.json"
            "${CMAKE_SOURCE_DIR}/packaging/nanaclimb.svg" "${CMAKE_SOURCE_DIR}/scripts/web/finish-site"
            "${NC_WEB_ICON_TOOL}"
    VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS "${_finished}")
endfunction()
