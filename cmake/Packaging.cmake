# `cpack -G DEB` in a build directory makes lumo_<version>_<arch>.deb from the install rules,
# and lumo-server_<version>_<arch>.deb beside it when the build has the score server: two
# binary packages of one build, so a player's machine gets no database libraries and a
# server's no SDL2 or Java.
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
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")
# The game plays without its Java side (no simulated video; the leaderboards show the local best scores).
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "openjdk-17-jre-headless")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME lumo)
# Each package's synopsis is the first line of its description; CPack would put the one
# summary above every package's.
set(CPACK_DEBIAN_GAME_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
if(TARGET lumo-server)
  list(APPEND CPACK_COMPONENTS_ALL server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lumo-server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_SERVER_DESCRIPTION "Score server for Lumo Block Puzzle's online leaderboards
The server replays the journal of every game submitted to it with the game's
own rules and ranks only the score the replay reached, so a forged score is
refused. It keeps the scores in SQLite, or in PostgreSQL for several server
processes, and serves a JSON API over HTTP beside the built web page.
.
A systemd unit runs it as a dynamic unprivileged user on 127.0.0.1:8080,
meant to sit behind a reverse proxy that adds TLS.")
endif()

# What Debian wants beside the program: the copyright and changelog in the package's doc
# directory, and the AppStream entry by which software centres list the game.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${LUMO_INSTALL_DOCDIR})
lumo_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog ${LUMO_INSTALL_DOCDIR})
if(TARGET lumo-server)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumo-server COMPONENT server)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gzipped/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumo-server
          COMPONENT server)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.lumopuzzle.lumo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
include(CPack)
