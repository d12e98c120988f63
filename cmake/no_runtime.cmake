# Code and modules that link no C or C++ runtime: the library (on the host as
# in KVHal.dll), the client layer, kvpanel.exe and the binder's probe DLL.
#
# kvhal_no_runtime_code(target): compiled without exceptions and RTTI. In the
# windows build also without thread-safe statics, unwind tables, stack
# protector or compiler tag, each function in its own section (for
# --gc-sections), so nothing of a runtime is referred to.
function(kvhal_no_runtime_code target)
  if(WIN32)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti
      -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
      -fno-ident -ffunction-sections>)
  else()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
  endif()
endfunction()

# kvhal_no_runtime_module(target ENTRY symbol) (windows build): a DLL or
# program of such code with its own entry point, Windows GUI subsystem and OS
# version 4.0, unused functions dropped, no timestamp (the same sources give
# the same file). It links the memory functions the compiler refers to
# (src/windows/memory.cpp) and static libgcc for compiler helpers; the
# target names its system DLLs itself.
function(kvhal_no_runtime_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENTRY" "")
  kvhal_no_runtime_code(${target})
  target_link_options(${target} PRIVATE
    -nostdlib -static-libgcc -s -Wl,--gc-sections -Wl,--no-insert-timestamp
    -Wl,-e,${arg_ENTRY}
    -Wl,--subsystem,windows:4.0
    -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0)
  target_link_libraries(${target} PRIVATE kvhal_memory)
endfunction()
