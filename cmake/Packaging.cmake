# `cpack -G DEB` in a build directory makes lumo_<version>_<arch>.deb from the install rules.
set(CPACK_PACKAGE_NAME lumo)
set(CPACK_PACKAGE_VENDOR "Lumo Block Puzzle developers")
set(CPACK_PACKAGE_CONTACT "Lumo Block Puzzle developers <packages@lumopuzzle.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Block-placing puzzle game: fill rows and columns to clear them")
# The extended description, under the summary in the control file's Description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drag pieces from a tray of three onto a ten by ten board. A full row or
column clears and scores, several at once score more, and the game ends when
no piece fits. In Bomb mode every fifth move that clears no line plants a bomb
that counts down: clear its row or column before it reaches zero.
.
Played with the mouse, a touch screen or the keyboard alone. Games are saved
as they are played and resume exactly. With Java installed the game also
offers a simulated rewarded video to play on after the last move.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY lumo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (SDL2 with its image, ttf and mixer parts, the XML reader, the C++
# runtime) come from dpkg-shlibdeps; the font is read by path, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The game plays without its Java side (no simulated video; the leaderboards show the local best scores).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openjdk-17-jre-headless")

# What Debian wants beside the program: the copyright and changelog in the package's doc
# directory, and the AppStream entry by which software centres list the game.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${LUMO_INSTALL_DOCDIR})
lumo_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog ${LUMO_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.lumopuzzle.lumo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
include(CPack)
