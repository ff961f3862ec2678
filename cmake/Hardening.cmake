# The compiler and linker hardening Debian builds its packages with, as dpkg-buildflags gives it
# with every hardening feature on: _FORTIFY_SOURCE, the strong stack protector, format checks,
# relro and -z now; position-independent executables are asked for as well. The package build
# (scripts/make-deb.sh) turns it on for everything it compiles. The sanitizer builds go without
# (they replace the checked functions themselves), and so does a machine without
# dpkg-buildflags.
option(VANTREL_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" OFF)
find_program(VANTREL_DPKG_BUILDFLAGS dpkg-buildflags)

if(VANTREL_HARDENING AND VANTREL_SANITIZE STREQUAL "" AND VANTREL_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${VANTREL_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        # Optimisation and debug information come from the build type.
        list(FILTER flags EXCLUDE REGEX "^-O|^-g$")
        set(VANTREL_HARDENING_${kind} ${flags})
    endforeach()
    # _FORTIFY_SOURCE needs the optimiser: a Debug build would only get a warning per file.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${VANTREL_HARDENING_CPPFLAGS}>"
                        ${VANTREL_HARDENING_CXXFLAGS})
    add_link_options(${VANTREL_HARDENING_LDFLAGS})
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    message(STATUS "Hardening: ${VANTREL_HARDENING_CPPFLAGS} ${VANTREL_HARDENING_CXXFLAGS} "
                   "${VANTREL_HARDENING_LDFLAGS} -fPIE -pie")
endif()
