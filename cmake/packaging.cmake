# Installation and the Debian package: the launcher players run, the game behind it, its data
# files, the menu entry, the software-centre entry, the icons, the manual pages, the changelog and
# the copyright.
include(GNUInstallDirs)

# Sanitizer and fuzz builds are for the tests alone: nothing of theirs is installed or packaged.
if(BINORA_SANITIZE)
  return()
endif()

# Games go where Debian keeps them: the programs in games/, their data under share/games/.
set(BINORA_GAMES_DIR games)
set(BINORA_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/binora)
set(BINORA_SHARED_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/binora/data)
# The software centres' id: reverse DNS of a name the project holds. Without a domain of its own,
# the game's place is the organisation "binora" of its source host, whose pages and files are then
# its own; io.github.binora is that organisation's name in reverse-DNS form, as AppStream asks of
# projects kept there. The screenshots the AppStream entry shows are served from its sources.
set(BINORA_METAINFO_ID io.github.binora.binora)
set(BINORA_HOMEPAGE https://github.com/binora/binora)
set(BINORA_SCREENSHOTS_URL https://raw.githubusercontent.com/binora/binora/main/docs/screenshots)
set(install_sources ${CMAKE_SOURCE_DIR}/tools/install)
set(install_build ${CMAKE_BINARY_DIR}/install-files)

# The package's identity (the branding's words).
set(CPACK_PACKAGE_NAME binora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Binora 2 authors")
set(CPACK_PACKAGE_CONTACT "The Binora 2 authors <binora@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Greek memory game of finding pairs of pictures")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Every level deals twenty cards face down, holding ten pairs of
pictures; turn two at a time and find all ten pairs before the countdown runs
out. A 320x200, 256-colour look with crisp square pixels shown at 4:3, played
with the mouse on the Linux desktop. PrintScreen or Alt+S saves a screenshot;
Alt+S works where the desktop keeps PrintScreen for its own tool.")

# The release as the changelog gives it: its version must be the project's, and its date is the
# time stamp of every file in the package (see the CPack settings below).
find_program(BINORA_PARSECHANGELOG dpkg-parsechangelog)
if(BINORA_PARSECHANGELOG)
  foreach(field Version Timestamp)
    execute_process(COMMAND ${BINORA_PARSECHANGELOG} -l ${install_sources}/changelog -S ${field}
                    OUTPUT_VARIABLE changelog_${field} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  if(NOT changelog_Version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "tools/install/changelog is at ${changelog_Version}, the project at ${PROJECT_VERSION}")
  endif()
  set(BINORA_RELEASE_EPOCH ${changelog_Timestamp})
else()
  file(TIMESTAMP ${install_sources}/changelog BINORA_RELEASE_EPOCH "%s" UTC)
endif()
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${BINORA_RELEASE_EPOCH})
string(TIMESTAMP BINORA_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# The data files as the generator makes them. build/data cannot be shipped: the game run there
# (make play) rewrites its "score", and a package must bring the untouched table.
set(package_data ${CMAKE_BINARY_DIR}/package-data)
add_custom_command(
  OUTPUT ${package_data}/score
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_data}
  COMMAND binora-datagen
    --out ${package_data}
    --sources ${CMAKE_SOURCE_DIR}/tools/datagen
    --emoji-font /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
    --title-font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  DEPENDS binora-datagen ${CMAKE_SOURCE_DIR}/tools/datagen/glyphs.txt ${CMAKE_SOURCE_DIR}/tools/datagen/faces.txt
    /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  COMMENT "Generating the data files to install"
  VERBATIM)

# The launcher finds the game and the data files relative to its own folder.
file(RELATIVE_PATH BINORA_PROGRAM_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${BINORA_GAMES_DIR}
     ${CMAKE_INSTALL_PREFIX}/${BINORA_PROGRAM_DIR}/binora)
file(RELATIVE_PATH BINORA_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${BINORA_GAMES_DIR}
     ${CMAKE_INSTALL_PREFIX}/${BINORA_SHARED_DATA_DIR})
configure_file(${install_sources}/binora.sh.in ${install_build}/binora @ONLY)
configure_file(${install_sources}/binora.metainfo.xml.in ${install_build}/${BINORA_METAINFO_ID}.metainfo.xml @ONLY)

# The copyright in Debian's machine-readable form: the project's licence as LICENSE gives it, and
# the licences of the fonts the pictures and the game font are drawn from.
function(binora_dep5_text file out)
  file(READ ${file} text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}" PARENT_SCOPE)
endfunction()
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright" LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\([cC]\\) )?" "" BINORA_COPYRIGHT "${copyright_line}")
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\nPermission is" "Permission is" licence "${licence}")
file(WRITE ${install_build}/expat-terms "${licence}")
binora_dep5_text(${install_build}/expat-terms BINORA_LICENSE_TEXT)
binora_dep5_text(${install_sources}/licenses/OFL-1.1 BINORA_OFL_TEXT)
binora_dep5_text(${install_sources}/licenses/Bitstream-Vera BINORA_VERA_TEXT)
configure_file(${install_sources}/copyright.in ${install_build}/copyright @ONLY)

# The manual pages and the changelog, compressed as Debian keeps them (no time stamp or name in
# the gzip header, so builds are the same).
configure_file(${install_sources}/binora.6.in ${install_build}/binora.6 @ONLY)
configure_file(${install_sources}/binora-replay.6.in ${install_build}/binora-replay.6 @ONLY)
configure_file(${install_sources}/changelog ${install_build}/changelog COPYONLY)
set(compressed)
foreach(name binora.6 binora-replay.6 changelog)
  add_custom_command(
    OUTPUT ${install_build}/${name}.gz
    COMMAND gzip -9nkf ${name}
    DEPENDS ${install_build}/${name}
    WORKING_DIRECTORY ${install_build}
    VERBATIM)
  list(APPEND compressed ${install_build}/${name}.gz)
endforeach()
add_custom_target(package-files ALL DEPENDS ${package_data}/score ${compressed})

if(TARGET binora)
  install(TARGETS binora RUNTIME DESTINATION ${BINORA_PROGRAM_DIR})
  install(PROGRAMS ${install_build}/binora DESTINATION ${BINORA_GAMES_DIR})
endif()
if(TARGET binora-replay)
  install(TARGETS binora-replay RUNTIME DESTINATION ${BINORA_GAMES_DIR})
endif()
# A stripped installation (the package's) loses the compilers' notes too, as Debian strips.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${BINORA_GAMES_DIR}/binora-replay ${BINORA_PROGRAM_DIR}/binora)
      set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\")
      if(EXISTS \"\${program}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\${program}\" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()")
install(DIRECTORY ${package_data}/ DESTINATION ${BINORA_SHARED_DATA_DIR})
install(FILES ${install_sources}/binora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${install_build}/${BINORA_METAINFO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BINORA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${install_build}/binora.6.gz ${install_build}/binora-replay.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${install_build}/copyright ${install_build}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${install_sources}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME binora)

# The Debian package (cpack -G DEB). dpkg-shlibdeps declares what the programs link against,
# with versions: libsdl2-2.0-0 and libc6, and the C++ runtime a fresh machine may lack. The text
# screen's console font comes from console-setup-linux; the error box draws Greek letters only
# with the X fonts of xfonts-base.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-setup-linux)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xfonts-base)
set(CPACK_STRIP_FILES ON)
# Every file in the package carries the release's date unless SOURCE_DATE_EPOCH says otherwise:
# two builds of the same sources give the same package, byte for byte.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-epoch.cmake)
file(WRITE ${CMAKE_BINARY_DIR}/cpack-epoch.cmake "
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${BINORA_RELEASE_EPOCH})
endif()
")
include(CPack)
