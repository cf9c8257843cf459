# The vector sprites drawn once, at build time, into atlas pages
# (tools/atlas/make_atlas.cpp); the game reads them from the build's atlas/
# folder, an installed game from share/tarnel/atlas beside its assets, the
# browser build from /atlas beside /assets (make web packs this folder).
# The art files stay the source: a sprite whose file changed since is drawn
# from its shapes as before.
set(TARNEL_ATLAS_DIR "${CMAKE_BINARY_DIR}/atlas")
add_executable(make_atlas "${CMAKE_SOURCE_DIR}/tools/atlas/make_atlas.cpp")
find_package(PNG REQUIRED)
target_link_libraries(make_atlas PRIVATE tarnel_presentation PNG::PNG)
target_compile_definitions(tarnel_presentation PRIVATE TARNEL_DEFAULT_ATLAS="${TARNEL_ATLAS_DIR}")

file(GLOB_RECURSE atlas_sources CONFIGURE_DEPENDS "${TARNEL_ASSETS_DIR}/*.json")
add_custom_command(OUTPUT "${TARNEL_ATLAS_DIR}/atlas.json"
  COMMAND make_atlas "${TARNEL_ASSETS_DIR}" "${TARNEL_ATLAS_DIR}"
  DEPENDS make_atlas ${atlas_sources}
  COMMENT "Drawing the sprite atlas")
add_custom_target(tarnel_atlas ALL DEPENDS "${TARNEL_ATLAS_DIR}/atlas.json")
add_dependencies(tarnel tarnel_atlas)
install(DIRECTORY "${TARNEL_ATLAS_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnel/atlas)
