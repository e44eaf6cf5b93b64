# `cmake --install`: the program, its assets under the data prefix, a menu entry and its icons
# (drawn by scripts/make-icons from the game's own backdrop); `cpack -G DEB` packs the same tree.
include(GNUInstallDirs)

install(TARGETS ridgeline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for them at ../share/ridgeline/assets from itself, then in the XDG data folders.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ridgeline/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ridgeline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icons are drawn at install time, once per build folder (a few seconds of Python).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(RIDGELINE_ICONS ${CMAKE_BINARY_DIR}/icons)
install(CODE "
  if(NOT EXISTS \"${RIDGELINE_ICONS}/256x256/apps/ridgeline.png\" OR
     \"${CMAKE_SOURCE_DIR}/scripts/make-icons\" IS_NEWER_THAN \"${RIDGELINE_ICONS}/256x256/apps/ridgeline.png\")
    execute_process(COMMAND \"${Python3_EXECUTABLE}\" \"${CMAKE_SOURCE_DIR}/scripts/make-icons\" \"${RIDGELINE_ICONS}\"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"scripts/make-icons failed (\${status})\")
    endif()
  endif()")
install(DIRECTORY ${RIDGELINE_ICONS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

set(CPACK_PACKAGE_NAME ridgeline)
set(CPACK_PACKAGE_VENDOR "Ridgeline")
set(CPACK_PACKAGE_CONTACT "Ridgeline developers <ridgeline@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Single-player 3D shooter: ten levels against soldiers and tanks")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages from dpkg-shlibdeps; the font and the link opener by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libgl1-mesa-dri")
include(CPack)
