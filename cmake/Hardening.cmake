# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on
# (fortified functions, stack protector, read-only relocations bound at start). Only the
# hardening part is taken: the build type chooses optimisation and debug information.
# Sanitizer, fuzzing and unoptimised builds go without (fortification needs optimisation).
option(LUMO_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(LUMO_DPKG_BUILDFLAGS dpkg-buildflags)
if(LUMO_HARDENING AND LUMO_DPKG_BUILDFLAGS AND NOT EMSCRIPTEN AND NOT LUMO_SANITIZE AND NOT LUMO_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${LUMO_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      continue()
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags INCLUDE REGEX "^(-D_FORTIFY_SOURCE=|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security|-Wl,-z,)")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
