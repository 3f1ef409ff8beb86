# Installation layout and the Debian package (cpack -G DEB in the build folder).

set(ZRV_PKG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(ZRV_PKG_GEN ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ZRV_PKG_GEN})

install(TARGETS zrv-tallmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zrv-pdf LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zrv-tallmark)
if(TARGET zrv-keyring)
  install(TARGETS zrv-keyring LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zrv-tallmark)
endif()
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/resources/hilfe/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zrv-tallmark/hilfe)
install(FILES ${ZRV_PKG_DIR}/zrv-tallmark.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZRV_PKG_DIR}/zrv-tallmark.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(${ZRV_PKG_DIR}/de.zrv.tallmark.metainfo.xml
               ${ZRV_PKG_GEN}/de.zrv.tallmark.metainfo.xml @ONLY)
install(FILES ${ZRV_PKG_GEN}/de.zrv.tallmark.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the manual page and the changelog compressed with gzip -9n, and a
# copyright file beside the changelog.
configure_file(${ZRV_PKG_DIR}/zrv-tallmark.1.in ${ZRV_PKG_GEN}/zrv-tallmark.1 @ONLY)
configure_file(${ZRV_PKG_DIR}/changelog.in ${ZRV_PKG_GEN}/changelog @ONLY)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(
  OUTPUT ${ZRV_PKG_GEN}/zrv-tallmark.1.gz ${ZRV_PKG_GEN}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9nf -k zrv-tallmark.1 changelog
  DEPENDS ${ZRV_PKG_GEN}/zrv-tallmark.1 ${ZRV_PKG_GEN}/changelog
  WORKING_DIRECTORY ${ZRV_PKG_GEN})
add_custom_target(zrv_packaging_files ALL
  DEPENDS ${ZRV_PKG_GEN}/zrv-tallmark.1.gz ${ZRV_PKG_GEN}/changelog.gz)
install(FILES ${ZRV_PKG_GEN}/zrv-tallmark.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZRV_PKG_GEN}/changelog.gz ${ZRV_PKG_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zrv-tallmark)

set(CPACK_PACKAGE_NAME zrv-tallmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZRV Tallmark")
set(CPACK_PACKAGE_CONTACT "ZRV Tallmark <support@zrv-tallmark.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "invoicing and office program for craft businesses")
set(CPACK_PACKAGE_DESCRIPTION
    "ZRV Tallmark keeps customers, a service catalogue and companies of a small\n\
craft or trade business and writes, prints, books, cancels and duns its\n\
invoices and credit notes, including XRechnung and ZUGFeRD e-invoices. It\n\
keeps a journal of incoming invoices and bank movements, plans appointments\n\
with reminders and backs up its encrypted data file. German user interface.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zrv-tallmark)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Needed at run time without being linked: Qt's German texts for the standard
# dialogs, the fonts the reports are set in, the desktop hand-over of files, web
# addresses and e-mails, and the libraries the program loads on first use
# (SQLCipher with libcrypto, libsodium, libqrencode, libcurl).
list(JOIN ZRV_LOADED_PACKAGES ", " _loaded)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, fonts-liberation2, fonts-dejavu-core, xdg-utils, ${_loaded}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.zrv-tallmark.de")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
