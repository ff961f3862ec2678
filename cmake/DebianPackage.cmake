# The Debian package: `cpack -G DEB` in the build folder writes vantrel_<version>_<arch>.deb
# with everything the install rules put under /usr. The package's dependencies come from the
# libraries the executables link (dpkg-shlibdeps); only the Qt platform plugins, which Qt
# loads at run time and no linker sees, are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Vantrel developers <vantrel@vantrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find MP3 files on web search sites and download them")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel searches music search sites for an artist and a song, lists every MP3 file it
finds with its size and downloads the chosen files side by side into the user's music folder,
with a play list of the downloaded songs. The package holds the window program, vantrel, and
its command-line companion, vantrel-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The sound library plays through a sound server with this back end.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
