# `cpack -G DEB` in a build directory makes lumo_<version>_<arch>.deb from the install rules.
set(CPACK_PACKAGE_NAME lumo)
set(CPACK_PACKAGE_VENDOR "Lumo Block Puzzle developers")
set(CPACK_PACKAGE_CONTACT "Lumo Block Puzzle developers <lumo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Block-placing puzzle game: fill rows and columns to clear them")
set(CPACK_PACKAGE_INSTALL_DIRECTORY lumo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries (SDL2 with its image, ttf and mixer parts, the XML reader, the C++
# runtime) come from dpkg-shlibdeps; the font is read by path, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The game plays without its Java side (no simulated video, no leaderboards).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openjdk-17-jre-headless")
include(CPack)
