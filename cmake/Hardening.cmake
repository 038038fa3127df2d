# Release builds, the Debian package among them, get the protections that Debian's
# build flags give every package it builds: a strong stack protector, fortified libc
# calls, stack clash and control-flow protection, a position-independent program and
# relocations that are read-only and bound at start-up (-z relro -z now). Debug and
# RelWithDebInfo builds keep their plain flags for the tests, and sanitizer and fuzzing
# builds are left alone, since AddressSanitizer and libFuzzer bring checks of their own.
if(QUORBEL_SANITIZE OR QUORBEL_FUZZ)
  return()
endif()

include(CheckCXXCompilerFlag)

set(quorbel_hardening_compile
  -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -fPIE)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "QUORBEL_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    list(APPEND quorbel_hardening_compile ${flag})
  endif()
endforeach()

# The source folder's own path stays out of the program, so that builds from two
# checkouts of the same commit give the same bytes.
list(APPEND quorbel_hardening_compile "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")

add_compile_options("$<$<CONFIG:Release>:${quorbel_hardening_compile}>")
add_compile_definitions("$<$<CONFIG:Release>:_FORTIFY_SOURCE=2>")
add_link_options("$<$<CONFIG:Release>:-pie;LINKER:-z,relro;LINKER:-z,now>")
