# Writes the build id into OUT (a C++ file defining rl::kBuildId) at every build, so that it names
# the commit the program was built from, not the one it was configured at: the version, the
# commit, and for changes not yet committed a hash of them. The file is rewritten only when the
# id changes, so an unchanged tree relinks nothing.
#   cmake -DSOURCE=<tree> -DVERSION=<x.y.z> -DOUT=<file> -P BuildId.cmake
execute_process(COMMAND git rev-parse --short=12 HEAD WORKING_DIRECTORY "${SOURCE}"
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR commit STREQUAL "")
  set(id "${VERSION}-nogit")
else()
  set(id "${VERSION}-${commit}")
  execute_process(COMMAND git diff HEAD --no-ext-diff --binary WORKING_DIRECTORY "${SOURCE}"
                  OUTPUT_VARIABLE changes ERROR_QUIET)
  if(NOT changes STREQUAL "")
    string(SHA1 hash "${changes}")
    string(SUBSTRING "${hash}" 0 8 hash)
    set(id "${id}+${hash}")
  endif()
endif()
set(text "// Made by cmake/BuildId.cmake at build time.\nnamespace rl {\nextern const char* const kBuildId;\nconst char* const kBuildId = \"${id}\";\n}  // namespace rl\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
