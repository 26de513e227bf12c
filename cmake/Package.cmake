# Install layout and the Debian package. `cmake --install <build> --strip` puts the game under
# CMAKE_INSTALL_PREFIX: bin/swatfall, share/swatfall/content (found from the executable's folder
# as ../share/swatfall/content), a desktop entry and an icon. `cpack` in the build folder makes
# the .deb from the same rules (stripped, with library dependencies worked out by dpkg-shlibdeps).
include(GNUInstallDirs)

install(TARGETS swatfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/swatfall/content
        PATTERN "*.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/swatfall.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The ladybug doubles as the application icon.
install(FILES ${CMAKE_SOURCE_DIR}/content/sprites/ladybug_0.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME swatfall.svg)

set(CPACK_PACKAGE_NAME swatfall)
set(CPACK_PACKAGE_VENDOR "Swatfall")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual arcade game: squash the creatures before they get away")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY swatfall)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Swatfall developers <swatfall@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xz instead of gzip: the executable and the content pack about a third smaller.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The fonts are the system's, not ours.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
