# The Debian package: `cpack -G DEB` in the build folder writes vantrel_<version>-<revision>_<arch>.deb
# with everything the install rules put under /usr, plus the Debian documents of
# /usr/share/doc/vantrel/: the machine-readable copyright and the changelog. The package's
# dependencies come from the libraries the executables link (dpkg-shlibdeps); only the Qt
# platform plugins, which Qt loads at run time and no linker sees, are named here. Name,
# version, maintainer and home page come from cmake/ProjectIdentity.cmake.
include(GNUInstallDirs)

set(VANTREL_DEBIAN_REVISION 1)
set(VANTREL_DEBIAN_VERSION ${VANTREL_VERSION}-${VANTREL_DEBIAN_REVISION})
string(SUBSTRING ${VANTREL_RELEASE_DATE} 0 4 VANTREL_COPYRIGHT_YEAR)
execute_process(COMMAND date -u -R -d "${VANTREL_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE VANTREL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(VANTREL_DEBIAN_DOC ${CMAKE_BINARY_DIR}/debian)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${VANTREL_DEBIAN_DOC}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${VANTREL_DEBIAN_DOC}/changelog @ONLY)
add_custom_command(
    OUTPUT ${VANTREL_DEBIAN_DOC}/changelog.Debian.gz
    COMMAND gzip -9nc ${VANTREL_DEBIAN_DOC}/changelog > ${VANTREL_DEBIAN_DOC}/changelog.Debian.gz
    DEPENDS ${VANTREL_DEBIAN_DOC}/changelog)
add_custom_target(vantrel_debian_changelog ALL DEPENDS ${VANTREL_DEBIAN_DOC}/changelog.Debian.gz)
install(FILES ${VANTREL_DEBIAN_DOC}/copyright ${VANTREL_DEBIAN_DOC}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vantrel)
# The help pages stay in /usr/share/vantrel/Help/, where the program opens them from: Debian
# lets an administrator leave /usr/share/doc out (dpkg's path-exclude), and a package must not
# need it to work. A link makes them easy to find among the documentation.
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/vantrel\")
              file(CREATE_LINK ../../vantrel/Help
                   \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/vantrel/html\" SYMBOLIC)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${VANTREL_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VANTREL_DEBIAN_REVISION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${VANTREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VANTREL_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find MP3 files on web search sites and download them")
# Lines of at most 79 characters: lintian counts the leading space dpkg adds.
set(CPACK_PACKAGE_DESCRIPTION
    "${VANTREL_NAME} searches music search sites for an artist and a song, lists
every MP3 file it finds with its size and downloads the chosen files side by
side into the user's music folder, with a play list of the downloaded songs.
The package holds the window program, vantrel, and its command-line
companion, vantrel-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The sound library plays through a sound server with this back end.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
