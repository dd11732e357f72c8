# Where the package's files go. Games live in <prefix>/games, as Debian's games section wants
# (an installed game finds its data from there as from bin/: <prefix>/share/lumo).
set(LUMO_INSTALL_GAMESDIR games)
set(LUMO_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/lumo)
find_program(LUMO_GZIP gzip REQUIRED)
# The game's package takes every file not given to another (the server's: COMPONENT server).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)

# Installs `source` gzip-compressed into the given directory, as Debian keeps man pages and
# changelogs: best compression and no name or time stamp, so the bytes are reproducible.
#   lumo_install_gzipped(source destination [COMPONENT name])
function(lumo_install_gzipped source destination)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "COMPONENT" "")
  if(NOT arg_COMPONENT)
    set(arg_COMPONENT ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
  endif()
  get_filename_component(name "${source}" NAME)
  set(compressed "${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}.gz")
  add_custom_command(OUTPUT "${compressed}"
                     COMMAND sh -c "mkdir -p \"$(dirname \"$2\")\" && ${LUMO_GZIP} -9 -n -c \"$1\" > \"$2\"" sh
                             "${source}" "${compressed}"
                     DEPENDS "${source}" VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS "${compressed}")
  install(FILES "${compressed}" DESTINATION "${destination}" COMPONENT ${arg_COMPONENT})
endfunction()
