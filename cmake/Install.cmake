# Installs the program as a desktop application: the program, its menu entry (which file
# kinds it opens), the icon in the theme's sizes and as SVG, and the help pages.
include(GNUInstallDirs)

install(TARGETS vuzad-azi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window's module, where the program looks for it: lib/vuzad-azi/ beside bin/.
if(TARGET vuzad_desktop)
  install(TARGETS vuzad_desktop LIBRARY DESTINATION lib/vuzad-azi)
endif()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/vuzad-azi.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/vuzad-azi.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/png/vuzad-azi-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vuzad-azi.png)
endforeach()
file(GLOB HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/help/*.html)
install(FILES ${HELP_PAGES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vuzad-azi/help)
