# The game's layers. Each layer is a library with an include root of its own in the build
# tree that holds links to its own folders only; the repository root is no include path.
# A layer therefore sees its own headers and, through the layers it links, those below it,
# and an include of a higher layer's header does not compile. Every header is also
# compiled on its own within its layer (LAYER_headers), so a header that no source of its
# layer includes cannot reach upwards either. PRIVATE_LINKS are layers the sources use but
# whose headers the layer's users do not see.
function(lumo_game_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DIRS;LINKS;PRIVATE_LINKS")
  set(root "${CMAKE_BINARY_DIR}/layers/${layer}")
  set(sources)
  set(header_checks)
  foreach(dir IN LISTS arg_DIRS)
    get_filename_component(parent "${root}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${dir}" "${root}/${dir}" SYMBOLIC)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.h")
    foreach(header IN LISTS headers)
      get_filename_component(name "${header}" NAME_WE)
      set(check "${CMAKE_BINARY_DIR}/layers/${layer}_headers/${dir}/${name}.cpp")
      file(CONFIGURE OUTPUT "${check}" CONTENT "#include \"${dir}/${name}.h\"\n")
      list(APPEND header_checks "${check}")
    endforeach()
  endforeach()
  add_library(${layer} STATIC ${sources})
  target_include_directories(${layer} PUBLIC "${root}")
  target_link_libraries(${layer} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
  add_library(${layer}_headers OBJECT ${header_checks})
  target_include_directories(${layer}_headers PRIVATE "${root}")
  target_link_libraries(${layer}_headers PRIVATE ${arg_LINKS} ${arg_PRIVATE_LINKS})
  add_dependencies(${layer} ${layer}_headers)
endfunction()
