# Install layout and the Debian package (scripts/package.sh). The installed program finds its
# help document in share/fapiao beside bin/, its windows' module in lib/fapiao, and keeps its
# data in the user's own folder.
include(GNUInstallDirs)
install(TARGETS fapiao RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The windows' module, where the program looks for it (app/main).
install(TARGETS fapiao_program LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/fapiao)
install(FILES docs/help.html DESTINATION ${CMAKE_INSTALL_DATADIR}/fapiao)
install(FILES packaging/fapiao.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/fapiao.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fapiao)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "fapiao maintainers <fapiao@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chinese VAT invoices: keep, total and print them")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps value-added-tax invoices with their goods lines, totals them in figures and in
Chinese capitals, and prints them onto pre-printed invoice paper or plain A4 paper
through adjustable layouts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the shared-library scan cannot see them: the database driver, Qt's
# Chinese texts and the font that stands in for 宋体.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n, fonts-arphic-uming")
set(CPACK_STRIP_FILES TRUE)
# The designer takes its tool icons from the desktop theme; desks sharing a PostgreSQL server
# need Qt's driver for it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, adwaita-icon-theme, libqt6sql6-psql")
include(CPack)
