# The programs are built hardened as Debian builds its packages: the flags dpkg-buildflags gives
# with every hardening feature on (fortified C library calls, a stack protector, read-only
# relocations bound at start-up, position-independent executables). The build type still chooses
# the optimisation and the debugging information, and the build folders' own paths are mapped
# away so that two builds of the same sources make the same programs. Sanitizer and fuzz builds
# keep their own instrumentation alone, and the browser build is no Debian program.
if(BINORA_SANITIZE OR EMSCRIPTEN OR CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(BINORA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT BINORA_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags not found (dpkg-dev): the programs are built without hardening")
  return()
endif()

foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${BINORA_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(value UNIX_COMMAND "${value}")
  list(FILTER value EXCLUDE REGEX "^-g$|^-O[0-9s]?$|^-ffile-prefix-map=|^-fdebug-prefix-map=")
  set(hardening_${kind} ${value})
endforeach()

# The build folder last: it may lie inside the sources, and the last map that fits is taken.
add_compile_options(${hardening_CPPFLAGS} ${hardening_CXXFLAGS} -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
add_link_options(${hardening_LDFLAGS})
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
