# Installs the programs the way a Linux desktop finds them, and packs them as a
# .deb (cpack -G DEB).
set(data_folder "${PROJECT_SOURCE_DIR}/data")

install(TARGETS itempack-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Software centres and package lists show a release's notes from these files:
# a version without its entry would ship under the previous one's notes.
function(require_release_notes file pattern)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${data_folder}/${file}")
  file(READ "${data_folder}/${file}" text)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "data/${file} has no entry for release ${PROJECT_VERSION}")
  endif()
endfunction()
require_release_notes(${ITEMPACK_APP_ID}.metainfo.xml "<release version=\"${PROJECT_VERSION}\"")
require_release_notes(changelog "^itempack \\(${PROJECT_VERSION}\\)")

if(ITEMPACK_GUI)
  install(TARGETS itempack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${data_folder}/${ITEMPACK_APP_ID}.desktop"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${data_folder}/${ITEMPACK_APP_ID}.metainfo.xml"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY "${data_folder}/icons/hicolor" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()
# Debian asks for a copyright file and a changelog compressed at the highest
# level, without a time stamp in the gzip header.
execute_process(COMMAND gzip -9 --no-name --stdout "${data_folder}/changelog"
                OUTPUT_FILE "${PROJECT_BINARY_DIR}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${data_folder}/copyright" "${PROJECT_BINARY_DIR}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${data_folder}/lintian-overrides" RENAME itempack
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

set(CPACK_PACKAGE_NAME itempack)
set(CPACK_PACKAGE_VENDOR "itempack")
set(CPACK_PACKAGE_CONTACT "itempack maintainers <maintainers@itempack.invalid>"
    CACHE STRING "The .deb's maintainer, \"Name <address>\"")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "collects marketplace items into data packages for the listing tool")
# Lines of 80 characters at most, as package lists show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "itempack helps sellers on the Taobao marketplace copy items into their own\n"
  "shop. It collects one item, a whole shop, or one shop category or search list\n"
  "into its item list, and turns the list into a data package (a GBK CSV file\n"
  "plus an image folder) that the listing tool 淘宝助理 (4.X and 5.X) imports.\n"
  "\n"
  "This package holds the desktop application itempack and the command-line\n"
  "front end itempack-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Chinese texts for standard dialogs (the app has fallbacks) and a
# font that draws the Chinese the app shows.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-zenhei")
# The compiled-in install folder (the data directory's XDG rule) must be where
# the package puts the programs.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
include(CPack)
