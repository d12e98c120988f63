# Tests of the interface description (include/kvhal.idl) and of what is
# made from it, run from the host build's ctest with the other tests of the
# windows build (cmake/windows_tests.cmake includes this file):
#
#   idl.header           include/kvhal.h is what widl generates from the IDL
#   idl.header_<mode>    the header compiles with mingw as C89, C99, C++98 and
#                        C++17 without a warning; identifiers defined once; a
#                        false layout check stops the compiler
#   idl.readme           the README's C, C++ and type-library examples build
#   wine.typelib_dll     the type library in KVHal.dll (LoadTypeLib) and
#   wine.typelib_file    KVHal.tlb beside it agree with the header
#   wine.cclient         the C client's session on the registered DLL
#   wine.cclient_machine the same on the DLL bound to the emulated machine:
#                        what the host client prints
#
# dll.typelib (the TYPELIB resource is KVHal.tlb, byte for byte) is among the
# dll.* checks.
add_test(NAME idl.header COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/widl.sh check-header)
add_test(NAME idl.readme COMMAND bash ${PROJECT_SOURCE_DIR}/tests/idl/check_readme.sh)
set_tests_properties(idl.readme PROPERTIES TIMEOUT 120)
foreach(mode c89 c99 c++98 c++17)
  string(REPLACE "+" "x" name ${mode})
  add_test(NAME idl.header_${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/idl/check_header.sh ${mode})
  set_tests_properties(idl.header_${name} PROPERTIES TIMEOUT 120)
endforeach()

set(KVHAL_IDL_TESTS ${KVHAL_WINDOWS_DIR}/tests/idl/kvhal_idl_tests.exe)
kvhal_wine_test(typelib_dll STEP program ${KVHAL_IDL_TESTS} typelib ${KVHAL_DLL} REQUIRES wine_prefix)
kvhal_wine_test(typelib_file STEP program ${KVHAL_IDL_TESTS} typelib ${KVHAL_WINDOWS_DIR}/KVHal.tlb
                REQUIRES wine_prefix)

# The C client's session. On the registered DLL Wine's display driver answers
# no private escape, so the session ends at Open (status 3). On the real DLL
# bound to the emulated default machine it must print what the host client
# prints (byte for byte, status 0), which cclient.host holds to
# tests/tools/cclient/session_default_machine.txt.
kvhal_wine_test(cclient
  STEP output ${KVHAL_WINDOWS_DIR}/kvhal_cclient.exe ${PROJECT_SOURCE_DIR}/tests/tools/cclient/session_wine_no_driver.txt 3
  REQUIRES wine_prefix wine_registered)
add_test(NAME wine.cclient_machine COMMAND ${KVHAL_WINE_SESSION} demo ${KVHAL_WINDOWS_DIR}/kvhal_cclient_machine.exe
                                           $<TARGET_FILE:kvhal_cclient>)
set_tests_properties(wine.cclient_machine PROPERTIES RESOURCE_LOCK wine_prefix TIMEOUT 300
  FIXTURES_REQUIRED "windows_build;wine_prefix")
