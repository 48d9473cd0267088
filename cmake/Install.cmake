# What `cmake --install` puts where, and the Debian package (scripts/package).
# An installed program knows itself by ../share/harborlind beside its folder and
# keeps each user's local database in the user's data folder (core/Locations).
include(GNUInstallDirs)

install(TARGETS harborlind harborlind-backup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/help/harborlind.html DESTINATION ${CMAKE_INSTALL_DATADIR}/harborlind)

# The desktop menu: the entry and its icon in every size.
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/harborlind.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/harborlind.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor FILES_MATCHING PATTERN "*.png")
# Manual pages and the changelog go in compressed, without a time stamp (the same
# bytes every build).
set(compressed)
foreach(source linux/harborlind.1 linux/harborlind-backup.1 linux/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/resources/${source} > ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/${source} VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(harborlind_compressed ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/harborlind.1.gz ${CMAKE_CURRENT_BINARY_DIR}/harborlind-backup.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The nightly backup as a systemd user timer (systemctl --user enable --now
# harborlind-backup.timer). The service names the tool where it is installed, so it
# is written at install time, when the prefix (--prefix, the package's /usr) is known.
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/harborlind-backup.timer DESTINATION lib/systemd/user)
install(CODE "
  set(bindir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(READ \"${PROJECT_SOURCE_DIR}/resources/linux/harborlind-backup.service.in\" unit)
  string(REPLACE \"@BINDIR@\" \"\${bindir}\" unit \"\${unit}\")
  set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/harborlind-backup.service\")
  message(STATUS \"Installing: \${target}\")
  file(WRITE \"\${target}\" \"\${unit}\")
")

# Debian's own files for the package: copyright and changelog.
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/harborlind)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME harborlind)
set(CPACK_PACKAGE_VENDOR "Tolvaran")
set(CPACK_PACKAGE_CONTACT "Tolvaran <support@tolvaran.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop program that runs a small medical clinic")
set(CPACK_PACKAGE_DESCRIPTION "Harborlind keeps a small clinic's front desk (patients, day planner,
bookings), doctors' visit records and photographs, the cashier's invoices,
insurer prices, payments and refunds, and the manager's expenses, profit and
loss and reminders, with printable reports and compressed backups. The data
live in one SQLite file or on a PostgreSQL server shared by several desks.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tolvaran.com")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Libraries the binaries link come from dpkg-shlibdeps; what Qt loads as plug-ins
# (the window system, the database drivers) and the reports' font are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
