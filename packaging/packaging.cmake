# Installing the game the conventional way, and its Debian package (CPack).
#
# Installed layout under the prefix P:
#   P/bin/nanaclimb                                   the game
#   P/share/nanaclimb/                                its content (scenes, templates, art,
#                                                     audio, fonts, config), found by the
#                                                     binary as ../share/nanaclimb
#   P/share/applications/org.nanaclimb.NanaClimb.desktop
#   P/share/metainfo/org.nanaclimb.NanaClimb.metainfo.xml
#   P/share/icons/hicolor/<N>x<N>/apps/org.nanaclimb.NanaClimb.png   rendered from
#   P/share/icons/hicolor/scalable/apps/org.nanaclimb.NanaClimb.svg  our own SVG
#   P/share/doc/nanaclimb/                            licence texts of the bundled font
# Saves are not installed: they live in the player's data folder (SDL's pref path).

include(GNUInstallDirs)

set(NC_APP_ID org.nanaclimb.NanaClimb)
set(NC_ICON_SIZES 16 24 32 48 64 128 256 512)

install(TARGETS nanaclimb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION ${CMAKE_INSTALL_DATADIR}/nanaclimb)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${NC_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file("${CMAKE_SOURCE_DIR}/packaging/${NC_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/packaging/${NC_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${NC_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES "${CMAKE_SOURCE_DIR}/packaging/nanaclimb.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${NC_APP_ID}.svg)

# The PNG icons are rendered at build time by a small tool on SDL2_image, the renderer the
# game's own art goes through, so the package needs no other SVG tool.
add_executable(nc_render_icon "${CMAKE_SOURCE_DIR}/packaging/render_icon.cpp")
target_link_libraries(nc_render_icon PRIVATE SDL2_image::SDL2_image SDL2::SDL2)
set(_icon_pngs "")
foreach(_s ${NC_ICON_SIZES})
  list(APPEND _icon_pngs "${CMAKE_BINARY_DIR}/icons/${_s}x${_s}/nanaclimb.png")
  install(FILES "${CMAKE_BINARY_DIR}/icons/${_s}x${_s}/nanaclimb.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_s}x${_s}/apps RENAME ${NC_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${_icon_pngs}
  COMMAND nc_render_icon "${CMAKE_SOURCE_DIR}/packaging/nanaclimb.svg" "${CMAKE_BINARY_DIR}/icons"
          ${NC_ICON_SIZES}
  DEPENDS nc_render_icon "${CMAKE_SOURCE_DIR}/packaging/nanaclimb.svg"
  COMMENT "Rendering the game's icon")
add_custom_target(nc_icons ALL DEPENDS ${_icon_pngs})

install(FILES "${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt"
              "${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-CherryBomb.txt"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- the Debian package -----------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nanaclimb)
set(CPACK_PACKAGE_VENDOR "The Nana Climb developers")
set(CPACK_PACKAGE_CONTACT "The Nana Climb developers <developers@nanaclimb.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "endless-climb arcade game with a bouncing granny")
set(CPACK_PACKAGE_DESCRIPTION "A granny bounces upward from platform to platform by herself: the player \
steers her with the keys A and D, the arrow keys or a game pad, and throws shells at \
obstacles with Space. Springs, lifts and a shield help on the way up, coins buy more \
grannies and level themes in the shop, and the best score is kept between games.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://nanaclimb.org")
# The runtime libraries are found by dpkg-shlibdeps from the binary, not typed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
