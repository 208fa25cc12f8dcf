# Installation and the Debian package: the launcher players run, the game behind it, its data
# files, the menu entry, the icon and the manual page.
include(GNUInstallDirs)

# Sanitizer and fuzz builds are for the tests alone: nothing of theirs is installed or packaged.
if(BINORA_SANITIZE)
  return()
endif()

set(BINORA_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/binora)
set(BINORA_SHARED_DATA_DIR ${CMAKE_INSTALL_DATADIR}/binora/data)
set(install_sources ${CMAKE_SOURCE_DIR}/tools/install)
set(install_build ${CMAKE_BINARY_DIR}/install-files)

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
file(RELATIVE_PATH BINORA_PROGRAM_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${BINORA_PROGRAM_DIR}/binora)
file(RELATIVE_PATH BINORA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${BINORA_SHARED_DATA_DIR})
configure_file(${install_sources}/binora.sh.in ${install_build}/binora @ONLY)

# The manual page, compressed as Debian keeps them (no time stamp, so builds are the same).
configure_file(${install_sources}/binora.6.in ${install_build}/binora.6 @ONLY)
add_custom_command(
  OUTPUT ${install_build}/binora.6.gz
  COMMAND gzip -9nkf binora.6
  DEPENDS ${install_build}/binora.6
  WORKING_DIRECTORY ${install_build}
  VERBATIM)
add_custom_target(package-files ALL DEPENDS ${package_data}/score ${install_build}/binora.6.gz)

if(TARGET binora)
  install(TARGETS binora RUNTIME DESTINATION ${BINORA_PROGRAM_DIR})
  install(PROGRAMS ${install_build}/binora DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET binora-replay)
  install(TARGETS binora-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${package_data}/ DESTINATION ${BINORA_SHARED_DATA_DIR})
install(FILES ${install_sources}/binora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${BINORA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${install_build}/binora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The Debian package (cpack -G DEB). dpkg-shlibdeps declares what the programs link against,
# with versions: libsdl2-2.0-0 and libc6, and the C++ runtime a fresh machine may lack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME binora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Binora 2 authors")
set(CPACK_PACKAGE_CONTACT "The Binora 2 authors <binora@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Greek memory game of finding pairs of pictures")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Every level deals twenty cards face down, holding ten pairs of pictures; turn two
at a time and find all ten pairs before the countdown runs out. A 320x200, 256-colour
look with crisp square pixels shown at 4:3, played with the mouse on the Linux desktop.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
