# Installing the game as a Linux desktop game: the executable, its data, a menu entry, icons in
# the hicolor theme, AppStream metainfo, a manual page and the Debian documentation files; and a
# .deb through CPack (`make package`). Included from the top-level CMakeLists.txt only.
include(GNUInstallDirs)

set(GW_APP_ID org.gatewarden.Gatewarden)
# Games go to <prefix>/games on Debian; the data is found from there as ../share/gatewarden/data.
set(GW_INSTALL_GAMEDIR games CACHE STRING "Folder of the installed executable, relative to the prefix")
set(GW_WEB_URL "https://gatewarden.example" CACHE STRING "The game's web page (homepage and screenshots)")
set(GW_PACKAGE_MAINTAINER "Quorlin Games <packages@gatewarden.example>" CACHE STRING
    "Maintainer of the .deb (name <address>)")
set(GW_ICON_SIZES 48 64 128 256 512)

# The pictures and pages made from the built programs (the icon renderer, gatewarden --help).
set(gw_gen ${CMAKE_BINARY_DIR}/install-files)
set(gw_icon_svg ${PROJECT_SOURCE_DIR}/data/sprites/ui/icon.svg)
set(gw_icon_pngs "")
foreach(size ${GW_ICON_SIZES})
  list(APPEND gw_icon_pngs ${gw_gen}/icons/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${gw_icon_pngs}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${gw_gen}/icons
                   COMMAND iconrender ${gw_icon_svg} ${gw_gen}/icons ${GW_ICON_SIZES}
                   DEPENDS iconrender ${gw_icon_svg}
                   COMMENT "Rendering the game's icons")
add_custom_command(OUTPUT ${gw_gen}/gatewarden.6.gz
                   COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gatewarden> -DVERSION=${PROJECT_VERSION}
                           -DOUT=${gw_gen}/gatewarden.6 -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
                   COMMAND gzip -9nf ${gw_gen}/gatewarden.6
                   DEPENDS gatewarden ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
                   COMMENT "Writing the manual page from gatewarden --help")

# The release date of the metainfo and the changelog: SOURCE_DATE_EPOCH when set (reproducible
# packages), else today.
string(TIMESTAMP GW_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP GW_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${GW_APP_ID}.metainfo.xml.in ${gw_gen}/${GW_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${gw_gen}/changelog @ONLY)
add_custom_command(OUTPUT ${gw_gen}/changelog.gz
                   COMMAND gzip -9nc ${gw_gen}/changelog > ${gw_gen}/changelog.gz
                   DEPENDS ${gw_gen}/changelog)
add_custom_target(install_files ALL DEPENDS ${gw_icon_pngs} ${gw_gen}/gatewarden.6.gz ${gw_gen}/changelog.gz)

install(TARGETS gatewarden RUNTIME DESTINATION ${GW_INSTALL_GAMEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gatewarden/data)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${GW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${gw_gen}/${GW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${GW_ICON_SIZES})
  install(FILES ${gw_gen}/icons/${size}x${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${GW_APP_ID}.png)
endforeach()
install(FILES ${gw_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${GW_APP_ID}.svg)
install(FILES ${gw_gen}/gatewarden.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${gw_gen}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gatewarden)

# The .deb: its library dependencies are read off the executable (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gatewarden)
set(CPACK_PACKAGE_VENDOR "Quorlin Games")
set(CPACK_PACKAGE_CONTACT "${GW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tower-defence game: hold the gate against waves of enemies")
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Gatewarden is a small 2D tower-defence game. Waves of enemies walk along
roads towards your gate; raise archer, knight and mage towers on
construction sites, buy upgrades, move rally flags and drop traps to keep
your lives from running out. Three levels and a wave editor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GW_WEB_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text is drawn with a font shipped in data/fonts/ when there is one, else with the system's
# DejaVu Sans found through fontconfig: then the package needs the font package.
file(GLOB gw_shipped_fonts ${PROJECT_SOURCE_DIR}/data/fonts/*.ttf ${PROJECT_SOURCE_DIR}/data/fonts/*.otf)
if(NOT gw_shipped_fonts)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
endif()
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
