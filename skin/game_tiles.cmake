# Game pictures: one tile per picture name of the built-in game presets,
# drawn at build time (the game's name on a colour band). Included by
# skin/CMakeLists.txt after the base manifest is generated and before the
# archive is packed: it swaps skin_manifest_file for a manifest that also
# lists the tiles.
if(TARGET korvex_catalogue)
  add_executable(korvex_game_tiles ${CMAKE_CURRENT_LIST_DIR}/game_tiles.cpp)
  target_link_libraries(korvex_game_tiles PRIVATE korvex_catalogue Qt6::Gui)
  # The model names a field "slots", which Qt's keyword macros would eat.
  target_compile_definitions(korvex_game_tiles PRIVATE QT_NO_KEYWORDS)
  korvex_warnings(korvex_game_tiles)

  set(game_tile_dir ${CMAKE_CURRENT_BINARY_DIR}/game_tiles)
  set(game_tile_manifest ${CMAKE_CURRENT_BINARY_DIR}/skin_manifest_with_tiles.txt)
  add_custom_command(
    OUTPUT ${game_tile_manifest}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:korvex_game_tiles> ${game_tile_dir} ${skin_manifest_file} ${game_tile_manifest}
    DEPENDS korvex_game_tiles ${skin_manifest_file}
    COMMENT "Drawing the game pictures"
    VERBATIM)
  set(skin_manifest_file ${game_tile_manifest})
else()
  message(STATUS "skin: no game catalogue; the archive holds no game pictures")
endif()
