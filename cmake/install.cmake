# What `cmake --install` puts under the prefix, and the Debian package made from
# it with CPack (scripts/package.sh):
#
#   bin/tarnel, bin/tarnel-cli
#   share/tarnel/assets/...                    data files and images
#   share/tarnel/translations/*.qm             Qt's own zh_CN texts (standard dialogs)
#   share/applications/org.tarnel.Tarnel.desktop
#   share/metainfo/org.tarnel.Tarnel.metainfo.xml
#   share/icons/hicolor/{scalable,NxN}/apps/org.tarnel.Tarnel.{svg,png}
#   share/man/man1/tarnel-cli.1.gz
#   share/doc/tarnel/LICENSE, THIRD_PARTY_NOTICES.md
#
# The programs look for their assets at ../share/tarnel/assets beside their own
# location (core/common/asset_path), so bin and share are fixed names here and
# an installed tree works wherever the prefix is.

set(TARNEL_APP_ID org.tarnel.Tarnel)
# The day PROJECT_VERSION was released; change both together. It dates the
# AppStream release entry and the manual page.
set(TARNEL_RELEASE_DATE 2026-12-15)
set(TARNEL_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(TARNEL_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS tarnel-cli RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/tarnel/assets)
# The licence and the notices of the third-party data shipped in the assets.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD_PARTY_NOTICES.md DESTINATION share/doc/tarnel)

# Manual page, stamped with the version and compressed as Debian expects.
configure_file(${TARNEL_PACKAGING_DIR}/tarnel-cli.1 ${TARNEL_PACKAGING_OUT}/tarnel-cli.1 @ONLY)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  add_custom_command(
    OUTPUT ${TARNEL_PACKAGING_OUT}/tarnel-cli.1.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${TARNEL_PACKAGING_OUT}/tarnel-cli.1
    DEPENDS ${TARNEL_PACKAGING_OUT}/tarnel-cli.1
    COMMENT "Compressing the manual page of tarnel-cli")
  add_custom_target(tarnel_manpage ALL DEPENDS ${TARNEL_PACKAGING_OUT}/tarnel-cli.1.gz)
  install(FILES ${TARNEL_PACKAGING_OUT}/tarnel-cli.1.gz DESTINATION share/man/man1)
else()
  install(FILES ${TARNEL_PACKAGING_OUT}/tarnel-cli.1 DESTINATION share/man/man1)
endif()

if(TARGET tarnel)
  install(TARGETS tarnel RUNTIME DESTINATION bin)

  # The desktop program's launcher entry and its software-centre description.
  install(FILES ${TARNEL_PACKAGING_DIR}/${TARNEL_APP_ID}.desktop DESTINATION share/applications)
  configure_file(${TARNEL_PACKAGING_DIR}/${TARNEL_APP_ID}.metainfo.xml
                 ${TARNEL_PACKAGING_OUT}/${TARNEL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${TARNEL_PACKAGING_OUT}/${TARNEL_APP_ID}.metainfo.xml DESTINATION share/metainfo)

  # Qt's standard controls (dialog buttons, pickers) take their texts from
  # Qt's zh_CN catalogues; a copy beside the program keeps an installed tree
  # Chinese even where Qt's translations package is absent.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Svg)
  set(TARNEL_QT_TRANSLATIONS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS})
  foreach(catalogue qtbase_zh_CN qtdeclarative_zh_CN)
    if(EXISTS ${TARNEL_QT_TRANSLATIONS}/${catalogue}.qm)
      install(FILES ${TARNEL_QT_TRANSLATIONS}/${catalogue}.qm DESTINATION share/tarnel/translations)
    else()
      message(WARNING "Qt translation ${catalogue}.qm not found in ${TARNEL_QT_TRANSLATIONS}; "
                      "the installed program shows Qt's standard buttons in English")
    endif()
  endforeach()

  # The icon is drawn once as SVG; the PNG sizes of the hicolor theme are
  # rendered from it at build time so that they never drift from the drawing.
  set(TARNEL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
  qt_add_executable(tarnel_render_icon ${TARNEL_PACKAGING_DIR}/render_icon.cpp)
  target_link_libraries(tarnel_render_icon PRIVATE Qt6::Gui Qt6::Svg tarnel_warnings)
  set(TARNEL_ICON_PNGS)
  foreach(size ${TARNEL_ICON_SIZES})
    list(APPEND TARNEL_ICON_PNGS ${TARNEL_PACKAGING_OUT}/hicolor/${size}x${size}/apps/${TARNEL_APP_ID}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${TARNEL_ICON_PNGS}
    COMMAND tarnel_render_icon ${TARNEL_PACKAGING_DIR}/${TARNEL_APP_ID}.svg ${TARNEL_PACKAGING_OUT}/hicolor
            ${TARNEL_ICON_SIZES}
    DEPENDS tarnel_render_icon ${TARNEL_PACKAGING_DIR}/${TARNEL_APP_ID}.svg
    COMMENT "Rendering the application icon at ${TARNEL_ICON_SIZES}")
  add_custom_target(tarnel_icons ALL DEPENDS ${TARNEL_ICON_PNGS})
  install(FILES ${TARNEL_PACKAGING_DIR}/${TARNEL_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
  install(DIRECTORY ${TARNEL_PACKAGING_OUT}/hicolor/ DESTINATION share/icons/hicolor)
endif()

# Everything the install rules take from the build folder. scripts/package.sh
# builds this target and no more; so the install step itself does not build the
# whole tree (tests, benchmarks) first.
add_custom_target(tarnel_install_contents)
foreach(target tarnel tarnel-cli tarnel_icons tarnel_manpage)
  if(TARGET ${target})
    add_dependencies(tarnel_install_contents ${target})
  endif()
endforeach()
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# ---- Debian package (cpack -G DEB; see scripts/package.sh) ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "六爻、八字、奇门遁甲的排盘与记录")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarnel排盘：全中文的桌面排盘工具，六爻、八字、奇门遁甲的排盘，\n记录的保存、搜索、备份与导入；附带命令行程序 tarnel-cli。")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tarnel_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarnel developers <tarnel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Shared libraries: dpkg-shlibdeps over the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs open by path rather than link: the ephemeris files, the
# time-zone database (/usr/share/zoneinfo), the Chinese UI face and the icon font. The QML modules are added at package time
# by packaging/cpack_qml_depends.cmake.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "swe-basic-data, tzdata, libdate-tz3")
if(TARGET tarnel)
  # libqt6svg6 holds the image plug-in that draws the SVG images (coin faces).
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", fonts-noto-cjk, fonts-material-design-icons-iconfont, libqt6svg6")
  # The desktop's own file dialogs through Qt's platform themes (GTK, and the
  # XDG desktop portal); without them Qt Quick's own dialogs stand in.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "qt6-wayland, qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme, xdg-desktop-portal-gtk | xdg-desktop-portal-kde")
  set(CPACK_TARNEL_QML_SOURCE_DIR ${CMAKE_SOURCE_DIR}/src/app/qml)
  set(CPACK_TARNEL_QML_IMPORT_PATH ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML})
  set(CPACK_TARNEL_QMLIMPORTSCANNER ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}/qmlimportscanner)
  set(CPACK_PROJECT_CONFIG_FILE ${TARNEL_PACKAGING_DIR}/cpack_qml_depends.cmake)
endif()
include(CPack)
