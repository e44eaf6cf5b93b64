# Bundles: a target's files compiled as translation units of up to eight files each, one file
# including them by their path under an include root. The standard library's, fmt's, glm's,
# GoogleTest's and the engine's templates and inline functions are then parsed and compiled once
# a bundle instead of once a file, which is most of a cold build's time. A bundle names its files
# relative to that root, so it reads the same in every clone (the compiler cache's hits from
# another path). Files whose file-local names (an anonymous namespace's constant, a helper) are
# also another file's, or that are compiled with definitions of their own, stay on their own.
set(RIDGELINE_BUNDLE_SIZE 8)

# ridgeline_bundles(<name> <root> <out-var> <sources...>): writes <name>_bundle<N>.cpp into the
# current binary folder, each including up to RIDGELINE_BUNDLE_SIZE of <sources> (relative to the
# current source folder) by their path under <root>, and sets <out-var> to the bundles' paths.
function(ridgeline_bundles name root out)
  set(bundles "")
  set(lines "")
  set(count 0)
  list(LENGTH ARGN total)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH included ${root} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    string(APPEND lines "#include \"${included}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${total} - ${count}")
    math(EXPR full "${count} % ${RIDGELINE_BUNDLE_SIZE}")
    if(full EQUAL 0 OR left EQUAL 0)
      list(LENGTH bundles index)
      set(bundle ${CMAKE_CURRENT_BINARY_DIR}/${name}_bundle${index}.cpp)
      # Rewritten only when its list changes, so a configure does not rebuild it.
      file(CONFIGURE OUTPUT ${bundle} CONTENT "// Made by cmake/Bundles.cmake: files of ${name}, compiled as one.\n${lines}")
      list(APPEND bundles ${bundle})
      set(lines "")
    endif()
  endforeach()
  # GCC warns of a type that uses a file-local one whenever it is defined in an included file, which
  # in a bundle is every file: that warning is left to builds of one file at a time (clang has none).
  set_source_files_properties(${bundles} PROPERTIES COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set(${out} ${bundles} PARENT_SCOPE)
endfunction()

# The game's libraries compile in bundles; RIDGELINE_BUNDLES=OFF compiles each file on its own
# (quicker to rebuild after editing one file, and what scripts/tidy reads).
option(RIDGELINE_BUNDLES "Compile the game's libraries as bundles of their files" ON)

# ridgeline_library(<name> <sources...> [ALONE <sources...>]): a static library of the game, its
# sources in bundles (paths under src/, the include root); ALONE files compiled on their own.
function(ridgeline_library name)
  cmake_parse_arguments(L "" "" "ALONE" ${ARGN})
  if(RIDGELINE_BUNDLES)
    ridgeline_bundles(${name} ${CMAKE_SOURCE_DIR}/src sources ${L_UNPARSED_ARGUMENTS})
    add_library(${name} STATIC ${sources} ${L_ALONE})
  else()
    add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS} ${L_ALONE})
  endif()
endfunction()
