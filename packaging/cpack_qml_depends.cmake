# Read by cpack before it makes the package (CPACK_PROJECT_CONFIG_FILE).
#
# The program loads Qt's QML modules at run time, which no shared-library scan
# can see: Debian ships each module in its own qml6-module-* package, and those
# packages do not depend on one another. Ask Qt's import scanner which modules
# the program's QML imports (it follows each module's own imports), and ask dpkg
# which package holds each one; the answers join the package's dependencies.
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR NOT CPACK_TARNEL_QML_SOURCE_DIR)
  return()
endif()

execute_process(
  COMMAND "${CPACK_TARNEL_QMLIMPORTSCANNER}" -rootPath "${CPACK_TARNEL_QML_SOURCE_DIR}"
          -importPath "${CPACK_TARNEL_QML_IMPORT_PATH}"
  OUTPUT_VARIABLE imports
  RESULT_VARIABLE status
  ERROR_VARIABLE scan_errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qmlimportscanner failed (${status}): ${scan_errors}")
endif()

set(qml_packages)
string(JSON count LENGTH "${imports}")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    # Our own module (compiled into the program) and unresolved imports have no path.
    string(JSON path ERROR_VARIABLE no_path GET "${imports}" ${i} path)
    if(no_path OR NOT path OR NOT EXISTS "${path}/qmldir")
      continue()
    endif()
    execute_process(COMMAND dpkg-query -S "${path}/qmldir" OUTPUT_VARIABLE owner RESULT_VARIABLE status
                    ERROR_QUIET)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "No Debian package holds the QML module at ${path}; "
                          "the package would miss a dependency.")
    endif()
    # "qml6-module-qtquick:amd64: /usr/lib/.../qmldir" -> qml6-module-qtquick
    string(REGEX REPLACE "^([^:,]+).*" "\\1" owner "${owner}")
    list(APPEND qml_packages "${owner}")
  endforeach()
endif()
list(REMOVE_DUPLICATES qml_packages)
list(SORT qml_packages)
if(NOT qml_packages)
  message(FATAL_ERROR "qmlimportscanner found no QML module in ${CPACK_TARNEL_QML_SOURCE_DIR}")
endif()

list(JOIN qml_packages ", " qml_depends)
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${qml_depends}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${qml_depends}")
endif()
message(STATUS "QML module packages: ${qml_depends}")
