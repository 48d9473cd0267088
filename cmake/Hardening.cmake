# The distribution's hardening for optimised builds (Release, RelWithDebInfo,
# MinSizeRel): the flags dpkg-buildflags gives with hardening=+all — fortified
# functions, stack protector and clash protection, control-flow protection,
# read-only relocations bound at start (full RELRO) — and position-independent
# executables. Debug builds stay without: fortification needs optimisation.
# Only the hardening part of those flags is taken; the build type keeps choosing
# optimisation and debug information.
option(HARBORLIND_HARDENING "Build optimised programs with the distribution's hardening flags" ON)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

if(HARBORLIND_HARDENING)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  set(hardening_compile)
  set(hardening_link)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      foreach(flag IN LISTS flags)
        if(flag MATCHES "^-Wl,")
          list(APPEND hardening_link ${flag})
        elseif(flag MATCHES "^(-D_FORTIFY_SOURCE|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security)")
          list(APPEND hardening_compile ${flag})
        endif()
      endforeach()
    endforeach()
  else()
    # Without dpkg (another distribution): the same flags by hand.
    set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection
        -fcf-protection -Wformat -Werror=format-security)
    set(hardening_link -Wl,-z,relro -Wl,-z,now)
  endif()
  list(REMOVE_DUPLICATES hardening_compile)
  list(REMOVE_DUPLICATES hardening_link)
  set(optimised "$<NOT:$<CONFIG:Debug>>")
  add_compile_options("$<${optimised}:${hardening_compile}>")
  add_link_options("$<${optimised}:${hardening_link}>")
  message(STATUS "Hardening of optimised builds: ${hardening_compile} ${hardening_link}")
endif()
