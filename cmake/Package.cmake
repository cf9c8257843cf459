# The desktop package: `cmake --install` puts the game, its data, a menu
# entry, an icon and AppStream metadata under the prefix; `cpack` (make
# package) wraps the same files as a .deb. The installed binary finds its
# data in <prefix>/share/tarnel/assets.
include(GNUInstallDirs)
set(TARNEL_APP_ID com.orvane.tarnel)

install(TARGETS tarnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnel/assets)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${TARNEL_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${TARNEL_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is drawn from the character's vector sprite by our own tool.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icon "${CMAKE_BINARY_DIR}/icons/${TARNEL_APP_ID}.png")
add_custom_command(OUTPUT "${icon}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons"
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/make_icon.py" 256 "${icon}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/make_icon.py" "${CMAKE_SOURCE_DIR}/assets/sprites/character_body.json"
  COMMENT "Drawing the icon")
add_custom_target(tarnel_icon ALL DEPENDS "${icon}")
install(FILES "${icon}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The metadata software centres read, checked where the checker is installed.
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  add_test(NAME package_metadata COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
           "${CMAKE_SOURCE_DIR}/packaging/${TARNEL_APP_ID}.metainfo.xml")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnel)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "Orvane <games@orvane.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cut the ropes and bring the climber safely to the door")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time or read as files, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, fonts-quicksand, fonts-dejavu-core")
include(CPack)
