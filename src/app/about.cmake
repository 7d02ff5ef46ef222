# The about section of the personal page: the QR code of the home page
# (libqrencode), the privacy policy's address and the build number. Included
# by CMakeLists.txt once the tarnel_ui target exists.

set(TARNEL_HOME_PAGE_URL "https://tarnel.org/" CACHE STRING
  "The project's home page, shown as a QR code on the about page")
set(TARNEL_PRIVACY_POLICY_URL "" CACHE STRING
  "Address of the privacy policy; empty opens privacy.html from the installed assets")

pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(tarnel_ui PRIVATE PkgConfig::QRENCODE)

# tarnel_build_info.h is written at every build (the commit count changes with
# every commit, which a value fixed at configure time would miss) but only
# when its text changes, so only the file that includes it is compiled again.
set(TARNEL_BUILD_INFO_DIR ${CMAKE_CURRENT_BINARY_DIR}/build_info)
add_custom_target(tarnel_build_info
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DOUTPUT=${TARNEL_BUILD_INFO_DIR}/tarnel_build_info.h
    "-DHOME_PAGE_URL=${TARNEL_HOME_PAGE_URL}"
    "-DPRIVACY_POLICY_URL=${TARNEL_PRIVACY_POLICY_URL}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/build_number.cmake
  BYPRODUCTS ${TARNEL_BUILD_INFO_DIR}/tarnel_build_info.h
  VERBATIM)
add_dependencies(tarnel_ui tarnel_build_info)
target_include_directories(tarnel_ui PRIVATE ${TARNEL_BUILD_INFO_DIR})
