# The browser build's libraries: what scripts/web built for wasm under RIDGELINE_WEB_PREFIX, and
# the header-only libraries from the host (their headers only, never the host's include folder).
# The targets carry the same names as the native build's packages, so the source lists and links
# of every folder stay as they are.

if(NOT RIDGELINE_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DRIDGELINE_WEB_PREFIX=<libraries built by scripts/web>")
endif()
set(_web "${RIDGELINE_WEB_PREFIX}")

# Header-only libraries: a folder of links to the host's headers of just these libraries.
set(_hosthdr "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${_hosthdr}")
foreach(dir glm nlohmann CLI fmt)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "the browser build needs the host's /usr/include/${dir} (scripts/setup installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${_hosthdr}/${dir}" SYMBOLIC)
endforeach()

function(_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${L_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}"
    INTERFACE_LINK_OPTIONS "${L_OPTIONS}")
endfunction()

_web_library(glm::glm INCLUDES "${_hosthdr}")
_web_library(fmt::fmt INCLUDES "${_hosthdr}" DEFINES FMT_HEADER_ONLY)
_web_library(nlohmann_json::nlohmann_json INCLUDES "${_hosthdr}")
_web_library(CLI11::CLI11 INCLUDES "${_hosthdr}")
_web_library(SQLite::SQLite3 INCLUDES "${_web}/include" LIBS "${_web}/lib/libsqlite3.a")
_web_library(PkgConfig::BULLET INCLUDES "${_web}/include/bullet"
             LIBS "${_web}/lib/libBulletDynamics.a;${_web}/lib/libBulletCollision.a;${_web}/lib/libLinearMath.a")
_web_library(SDL2::SDL2 INCLUDES "${_web}/include;${_web}/include/SDL2" LIBS "${_web}/lib/libSDL2.a")
_web_library(SDL2_ttf::SDL2_ttf INCLUDES "${_web}/include/SDL2"
             LIBS "${_web}/lib/libSDL2_ttf.a;${_web}/lib/libfreetype.a")
_web_library(SDL2_mixer::SDL2_mixer INCLUDES "${_web}/include/SDL2" LIBS "${_web}/lib/libSDL2_mixer.a")
_web_library(PNG::PNG INCLUDES "${_web}/include" LIBS "${_web}/lib/libpng16.a;${_web}/lib/libz.a")
# WebGL 2 through emscripten's GLES 3 headers; no loader.
_web_library(PkgConfig::EPOXY OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

# C++ exceptions are part of the game's error handling (the data readers, the command line).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emscripten's JS optimizer needs Debian's acorn, which a node from elsewhere does not find.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs")
