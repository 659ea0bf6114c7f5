# What `cmake --install` puts in place, and the Debian package made from it.
include(GNUInstallDirs)

# The help page beside the built executable too, so that a run from the
# build folder finds it as a portable copy does.
configure_file("${CMAKE_SOURCE_DIR}/docs/mirvane.html" "${CMAKE_BINARY_DIR}/mirvane.html" COPYONLY)

# The manual page and the changelog are shipped compressed, without a
# timestamp in the header, so that two builds give the same files.
set(_compressed)
foreach(_file dist/mirvane.1 dist/changelog)
  get_filename_component(_name "${_file}" NAME)
  set(_out "${CMAKE_BINARY_DIR}/dist/${_name}.gz")
  add_custom_command(OUTPUT "${_out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/dist"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${_file}" "${CMAKE_BINARY_DIR}/dist/${_name}"
      COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/dist/${_name}"
      DEPENDS "${CMAKE_SOURCE_DIR}/${_file}" VERBATIM)
  list(APPEND _compressed "${_out}")
endforeach()
add_custom_target(mirvane_dist ALL DEPENDS ${_compressed})

install(TARGETS mirvane RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES dist/example.mirvane.Mirvane.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES dist/example.mirvane.Mirvane.metainfo.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES resources/mirvane.png DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps")
foreach(_size 16 22 24 48 64 128 256)
  install(FILES "resources/hicolor/${_size}x${_size}/mirvane.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
endforeach()
install(FILES docs/mirvane.html DESTINATION "${CMAKE_INSTALL_DATADIR}/mirvane")
install(FILES "${CMAKE_BINARY_DIR}/dist/mirvane.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES dist/copyright "${CMAKE_BINARY_DIR}/dist/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/mirvane")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirvane)
set(CPACK_PACKAGE_VENDOR "Atelier Mirvane")
set(CPACK_PACKAGE_CONTACT "Atelier Mirvane <mirvane@example.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lanceur d'applications, loupe et capture d'écran")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Mirvane vit dans la zone de notification. Sa fenêtre rassemble des boutons de\n"
    "lancement ; le menu de son icône offre une capture d'écran vers le\n"
    "presse-papier, une loupe et un visualiseur du presse-papier. Ctrl+F5 fait\n"
    "revenir la fenêtre, et les options de la ligne de commande s'associent à une\n"
    "touche de n'importe quel bureau.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://mirvane.example/")
# The libraries come from shlibdeps; the X11 platform plugin is loaded at run
# time, so no library names it. Qt's French texts for its own dialogs come
# with no library either (Qt only recommends them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# The Wayland platform plugin, for a native window in a Wayland session.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
