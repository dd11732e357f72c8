# The header-only libraries of every build, from Debian's packages: nlohmann's JSON and
# rapidxml. An Emscripten build searches its own sysroot only and must not see the rest of
# /usr/include (glibc's headers), so it gets just these folders.
find_path(LUMO_RAPIDXML_DIR rapidxml.hpp PATHS /usr/include/rapidxml NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(lumo_rapidxml INTERFACE IMPORTED GLOBAL)
target_include_directories(lumo_rapidxml SYSTEM INTERFACE ${LUMO_RAPIDXML_DIR})

if(EMSCRIPTEN)
  find_path(LUMO_NLOHMANN_PARENT nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(staged ${CMAKE_BINARY_DIR}/debian-headers)
  file(MAKE_DIRECTORY ${staged})
  file(CREATE_LINK ${LUMO_NLOHMANN_PARENT}/nlohmann ${staged}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${staged})
else()
  find_package(nlohmann_json 3 REQUIRED)
endif()
