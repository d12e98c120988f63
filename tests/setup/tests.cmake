# The release package and its installer, run from the host build's ctest
# (included from cmake/windows_tests.cmake, which names KVHAL_WINDOWS_DIR):
#
#   setup.package           scripts/package.sh twice: the same zip; its files
#                           are the INF's; its programs load on Windows 9x
#   setup.install.<case>    the zip installed with KVHAL.INF and removed with
#                           its Uninstall entry in fresh Wine prefixes of
#                           their own (tests/setup/install_session.sh)
set(KVHAL_SETUP_WORK ${CMAKE_BINARY_DIR}/setup)
file(STRINGS ${PROJECT_SOURCE_DIR}/include/kvhal_version.h KVHAL_VERSION_LINE REGEX "define KVHAL_VERSION_TEXT")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" KVHAL_VERSION "${KVHAL_VERSION_LINE}")
set(KVHAL_PACKAGE_ZIP ${KVHAL_SETUP_WORK}/package/dist/kvhal-${KVHAL_VERSION}.zip)

add_test(NAME setup.package
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/setup/check_package.sh ${KVHAL_WINDOWS_DIR} ${KVHAL_SETUP_WORK}/package)
set_tests_properties(setup.package PROPERTIES FIXTURES_REQUIRED windows_build FIXTURES_SETUP setup_package
  TIMEOUT 120)

# On Windows 95 the library lists the one display as "Display".
set(KVHAL_CCLIENT_EXPECTED_win98 ${PROJECT_SOURCE_DIR}/tests/tools/cclient/session_wine_no_driver.txt)
set(KVHAL_CCLIENT_EXPECTED_win95 ${PROJECT_SOURCE_DIR}/tests/tools/cclient/session_wine95_no_driver.txt)
foreach(case "win98;setupx" "win95;setupx" "win98;setupapi")
  list(GET case 0 version)
  list(GET case 1 engine)
  add_test(NAME setup.install.${version}_${engine}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/setup/install_session.sh ${KVHAL_SETUP_WORK}/${version}_${engine}
            ${KVHAL_PACKAGE_ZIP} ${KVHAL_WINDOWS_DIR}/kvhal_cclient.exe ${KVHAL_CCLIENT_EXPECTED_${version}}
            ${version} ${engine})
  set_tests_properties(setup.install.${version}_${engine} PROPERTIES
    FIXTURES_REQUIRED "windows_build;setup_package" TIMEOUT 300)
endforeach()
