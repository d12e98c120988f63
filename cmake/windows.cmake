# The windows build: KVHal.dll for Windows 95/98, cross-built with mingw-w64
# i686; the emulated machine and the binder for Windows programs; and the
# mingw client programs the Wine tests run.
#
# The DLL links no C or C++ runtime: -nostdlib, no exceptions, no RTTI, entry
# point DllMain. src/windows/ supplies what the compiler still refers to
# (memset, memcpy, memmove, __cxa_pure_virtual), the export file, the version
# resource and the type library. Functions unused by the exports are dropped (--gc-sections). For
# size: no frame pointer; the 4-byte stack alignment that Win32 guarantees
# (nothing here needs more); and no per-variable data sections, with which
# mingw's gcc puts zero-initialised variables in .data instead of .bss, a
# whole file-aligned section for a few counters. Static libgcc is linked for
# compiler helpers (stack probes, 64-bit arithmetic); it imports nothing.
enable_language(RC)

# Nothing but the libraries named below: CMake's mingw default adds a dozen
# system import libraries to every link.
set(CMAKE_CXX_STANDARD_LIBRARIES "")
set(CMAKE_C_STANDARD_LIBRARIES "")

set(KVHAL_DLL_SIZE_BUDGET 32768)

file(GLOB KVHAL_WINDOWS_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/windows/*.cpp)
list(REMOVE_ITEM KVHAL_WINDOWS_SOURCES ${PROJECT_SOURCE_DIR}/src/windows/memory.cpp)

# memset, memcpy and memmove for the modules without a C runtime (the DLL and
# kvpanel.exe; kvhal_no_runtime_module links them).
add_library(kvhal_memory OBJECT ${PROJECT_SOURCE_DIR}/src/windows/memory.cpp)
kvhal_no_runtime_code(kvhal_memory)

add_library(KVHal SHARED
  ${KVHAL_LIBRARY_SOURCES}
  ${KVHAL_WINDOWS_SOURCES}
  ${PROJECT_SOURCE_DIR}/src/windows/KVHal.def
  ${PROJECT_SOURCE_DIR}/src/windows/version.rc
  ${PROJECT_SOURCE_DIR}/src/windows/typelib.rc)
set_target_properties(KVHal PROPERTIES PREFIX "" OUTPUT_NAME KVHal SUFFIX ".dll"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(KVHal PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
kvhal_no_runtime_module(KVHal ENTRY _DllMain@12)
target_compile_options(KVHal PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fomit-frame-pointer -mpreferred-stack-boundary=2>)
# libuuid gives IID_IUnknown and IID_IClassFactory; libgcc the compiler
# helpers; then the six system DLLs the library may import from.
target_link_libraries(KVHal PRIVATE uuid gcc kernel32 user32 gdi32 advapi32 ole32 version)

# The type library, built from include/kvhal.idl: KVHal.tlb beside the DLL,
# and inside it as the TYPELIB 1 resource (src/windows/typelib.rc).
set(KVHAL_TLB ${CMAKE_BINARY_DIR}/KVHal.tlb)
add_custom_command(OUTPUT ${KVHAL_TLB}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/widl.sh typelib ${KVHAL_TLB}
  DEPENDS ${PROJECT_SOURCE_DIR}/include/kvhal.idl ${PROJECT_SOURCE_DIR}/scripts/widl.sh
  COMMENT "Generating KVHal.tlb from include/kvhal.idl"
  VERBATIM)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/windows/typelib.rc PROPERTIES
  OBJECT_DEPENDS ${KVHAL_TLB})
target_include_directories(KVHal PRIVATE $<$<COMPILE_LANGUAGE:RC>:${CMAKE_BINARY_DIR}>)

add_custom_command(TARGET KVHal POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:KVHal> -DBUDGET=${KVHAL_DLL_SIZE_BUDGET}
          -P ${PROJECT_SOURCE_DIR}/cmake/report_size.cmake
  VERBATIM)

# The emulated machine for the Windows test and demo programs: the same emu/
# sources as the host build, its functions named by EMU_NAME (emu_RegOpenKeyA)
# beside the system's own. Programs link it, never the DLL.
add_library(kvhal_emu STATIC ${KVHAL_EMU_SOURCES})
target_include_directories(kvhal_emu PUBLIC ${PROJECT_SOURCE_DIR}/emu/include)

# The binder: points a loaded DLL's imports at the emulated machine.
add_library(kvhal_binder STATIC ${PROJECT_SOURCE_DIR}/binder/binding.cpp)
target_include_directories(kvhal_binder PUBLIC ${PROJECT_SOURCE_DIR}/binder)
target_link_libraries(kvhal_binder PUBLIC kvhal_emu kernel32)

# What a statically linked program needs to load on Windows 95 and 98: the
# few functions its runtime imports that those systems lack, defined over
# ones they have (tools/win9x/imports.cpp). Linked as objects.
add_library(kvhal_win9x OBJECT ${PROJECT_SOURCE_DIR}/tools/win9x/imports.cpp)

# The Windows 9x import check's planted case (tests/dll/planted/): linked as
# the shipped programs are, with one import of a later Windows.
add_executable(later_import ${PROJECT_SOURCE_DIR}/tests/dll/planted/later_import.cpp $<TARGET_OBJECTS:kvhal_win9x>)
set_target_properties(later_import PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/dll)
target_link_options(later_import PRIVATE -static -s)
target_link_libraries(later_import PRIVATE kernel32)

add_subdirectory(${PROJECT_SOURCE_DIR}/tests/wine ${CMAKE_BINARY_DIR}/tests/wine)
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/idl ${CMAKE_BINARY_DIR}/tests/idl)
# The programs around the library (tools/): each folder's CMakeLists.txt says
# what it builds in each configuration; the panel's Windows programs are in
# tools/kvpanel/windows.cmake.
foreach(tool client demo cclient kvctl)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/${tool} ${CMAKE_BINARY_DIR}/tools/${tool})
endforeach()
include(${PROJECT_SOURCE_DIR}/tools/kvpanel/windows.cmake)
include(${PROJECT_SOURCE_DIR}/tools/kvpanel/applet/windows.cmake)
include(${PROJECT_SOURCE_DIR}/tools/kvtray/windows.cmake)
include(${PROJECT_SOURCE_DIR}/tests/tools/kvpanel/windows.cmake)
include(${PROJECT_SOURCE_DIR}/tools/setup/windows.cmake)

# The conformance suite program (tests/wine/conformance/).
include(${PROJECT_SOURCE_DIR}/cmake/wine_conformance.cmake)
