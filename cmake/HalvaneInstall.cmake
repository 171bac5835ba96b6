# Installs the viewer where freedesktop.org desktops look for it: the program, its launcher (which
# opens FITS files and sessions), the MIME description of the file types it opens, and its scalable
# icon named after the bundle identifier.
include(GNUInstallDirs)

install(TARGETS halvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/org.halvane.Halvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/org.halvane.Halvane.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES resources/halvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME org.halvane.Halvane.svg)
