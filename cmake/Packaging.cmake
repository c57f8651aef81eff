# Installing and packaging: `cmake --install` lays out the game and the reference server in
# the standard places (programs in bin/, their files under share/, a desktop entry, icons and
# AppStream metadata), and CPack builds one Debian package for each.
include(GNUInstallDirs)

# The 256 px icon is rendered from the scalable one at build time.
add_executable(tribolan-render-icon ${PROJECT_SOURCE_DIR}/packaging/RenderIcon.cpp)
target_link_libraries(tribolan-render-icon PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
set(TRIBOLAN_ICON_PNG ${PROJECT_BINARY_DIR}/packaging/tribolan.png)
add_custom_command(OUTPUT ${TRIBOLAN_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND tribolan-render-icon ${PROJECT_SOURCE_DIR}/packaging/tribolan.svg ${TRIBOLAN_ICON_PNG} 256
  DEPENDS tribolan-render-icon ${PROJECT_SOURCE_DIR}/packaging/tribolan.svg
  COMMENT "Rendering the 256 px icon")
add_custom_target(tribolan_icon ALL DEPENDS ${TRIBOLAN_ICON_PNG})

set(game_share ${CMAKE_INSTALL_DATADIR}/tribolan)
install(TARGETS tribolan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# The network and sound modules, loaded at the first request and the first sound played
# (the game looks for them in lib/tribolan).
install(TARGETS tribolan-net tribolan-audio LIBRARY DESTINATION lib/tribolan COMPONENT game)
# The embedded browser's module, in a package of its own so that the game itself does
# not depend on WebKitGTK (the game looks for it in lib/tribolan beside its bin folder).
if(TARGET tribolan-webkit)
  install(TARGETS tribolan-webkit LIBRARY DESTINATION lib/tribolan COMPONENT webview)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${game_share}/assets COMPONENT game
  PATTERN "*.md" EXCLUDE PATTERN "*.abc" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/storage/patches/ DESTINATION ${game_share}/patches
  COMPONENT game FILES_MATCHING PATTERN "*.sql")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tribolan.Tribolan.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tribolan.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
install(FILES ${TRIBOLAN_ICON_PNG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tribolan.Tribolan.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

if(TARGET tribolan-server)
  install(TARGETS tribolan-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/server/content/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tribolan-server/content COMPONENT server)
  install(FILES ${PROJECT_SOURCE_DIR}/server/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR}-server COMPONENT server)
endif()

set(CPACK_PACKAGE_NAME tribolan)
set(CPACK_PACKAGE_VENDOR "Tribolan")
set(CPACK_PACKAGE_CONTACT "Tribolan maintainers <maintainers@tribolan.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A serious game for law students")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
if(TARGET tribolan-webkit)
  list(APPEND CPACK_COMPONENTS_ALL webview)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Shared-library dependencies are read from the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME tribolan)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, ca-certificates")
# The embedded web view serves the social logins and sharing; without it the game opens
# the system browser instead.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "tribolan-webview")
set(CPACK_DEBIAN_WEBVIEW_PACKAGE_NAME tribolan-webview)
set(CPACK_DEBIAN_WEBVIEW_PACKAGE_DEPENDS "tribolan (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_WEBVIEW_DESCRIPTION
  "Embedded web view for Tribolan\n The WebKitGTK browser that Tribolan opens for the social logins and sharing;\n without it the game opens those pages in the system browser.")
set(CPACK_DEBIAN_GAME_DESCRIPTION
  "Tribolan: a law office game for law students\n The player is an intern in a law office who takes clients' cases and answers\n their chains of legal questions, climbing three office levels.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tribolan-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
# --check-content measures texts with the game's fonts, in the installed game's layouts.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "tribolan")
set(CPACK_DEBIAN_SERVER_DESCRIPTION
  "Tribolan reference game server with sample cases\n Serves the game's web service on loopback for local play, tests and content\n authoring, with sample cases of Brazilian law.")
include(CPack)
