# The browser build (make web): the game's libraries, the browser backend and the page, built with
# Emscripten into one static folder, site/. The data files come from a native build's data tool.
set(BINORA_WEB_DATA "" CACHE PATH "The data folder of a native build, packed with the page")
if(NOT BINORA_WEB_DATA)
  message(FATAL_ERROR "BINORA_WEB_DATA: the data folder of a native build (make web sets it)")
endif()

set(BINORA_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(BINORA_GAME_DIR ${CMAKE_BINARY_DIR}/game)
set(BINORA_WEB_ICON ${BINORA_WEB_DATA}/../icons/256x256/apps/binora.png CACHE FILEPATH "The game's icon the site's are made from")
set(web_data_files gr.fnt qx qx2 qx3n intro qx.pal intro.pal score)
set(web_page_files index.html page.js sw.js manifest.webmanifest package-site.mjs)
add_executable(binora-web web/web_main.cpp web/score_merge.cpp)
set_target_properties(binora-web PROPERTIES OUTPUT_NAME binora SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${BINORA_GAME_DIR})
target_link_libraries(binora-web PRIVATE binora_core platform_web)
# The game's waits are suspended and resumed (Asyncify); the page keeps the scores in IndexedDB.
target_link_options(binora-web PRIVATE
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['binora_page_sleep']" -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_binora_merge_score_files','_binora_score_file_readable','_binora_key_reaches_game']"
  --js-library ${CMAKE_SOURCE_DIR}/web/library.js)
set(web_link_depends ${CMAKE_SOURCE_DIR}/web/library.js)
foreach(f ${web_data_files})
  target_link_options(binora-web PRIVATE "SHELL:--preload-file ${BINORA_WEB_DATA}/${f}@/data/${f}")
  list(APPEND web_link_depends ${BINORA_WEB_DATA}/${f})
endforeach()
set_property(TARGET binora-web PROPERTY LINK_DEPENDS ${web_link_depends})

# The site: the game and the page, each file but index.html and sw.js named by its content, with
# .br and .gz beside every file (web/package-site.mjs prints the sizes).
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
list(TRANSFORM web_page_files PREPEND ${CMAKE_SOURCE_DIR}/web/ OUTPUT_VARIABLE web_page_sources)
add_custom_command(OUTPUT ${BINORA_SITE_DIR}/index.html
  COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/package-site.mjs ${BINORA_GAME_DIR} ${CMAKE_SOURCE_DIR}/web
    ${BINORA_WEB_ICON} ${BINORA_SITE_DIR}
  DEPENDS binora-web ${web_page_sources} ${BINORA_WEB_ICON}
  COMMENT "Making the site"
  VERBATIM)
add_custom_target(web-site ALL DEPENDS ${BINORA_SITE_DIR}/index.html)
