# The project's identity, in one place. The generated header core/app/project_identity.h, the
# AppStream metadata, the desktop entry, the manual pages, the About dialog, "Visit our web
# site", --version and the Debian package are all made from these variables. A packager sets
# the home page and the maintainer at configure time:
#   cmake -DVANTREL_HOMEPAGE=https://example.net/vantrel/ -DVANTREL_MAINTAINER="Name <mail>"
set(VANTREL_NAME "Vantrel")
set(VANTREL_VERSION ${PROJECT_VERSION})
set(VANTREL_APPSTREAM_ID "org.vantrel.vantrel")
set(VANTREL_LICENSE "GPL-3.0-or-later")
# The day this version was released, in the AppStream metadata and the package's changelog.
set(VANTREL_RELEASE_DATE "2026-12-13")
set(VANTREL_HOMEPAGE "https://vantrel.example.org/"
    CACHE STRING "The project's home page, ending in /; the screenshots lie under it")
set(VANTREL_MAINTAINER "Vantrel developers <maintainers@vantrel.example.org>"
    CACHE STRING "Who maintains the package: \"Name <address>\"")

if(NOT VANTREL_HOMEPAGE MATCHES "^https?://[^/ ]+/([^ ]*/)?$")
    message(FATAL_ERROR "VANTREL_HOMEPAGE must be an http(s) address ending in /: ${VANTREL_HOMEPAGE}")
endif()
if(NOT VANTREL_MAINTAINER MATCHES "^([^<>]+) <([^<> ]+@[^<> ]+)>$")
    message(FATAL_ERROR "VANTREL_MAINTAINER must read \"Name <address>\": ${VANTREL_MAINTAINER}")
endif()
set(VANTREL_MAINTAINER_NAME ${CMAKE_MATCH_1})
set(VANTREL_MAINTAINER_EMAIL ${CMAKE_MATCH_2})

configure_file(${CMAKE_SOURCE_DIR}/src/core/app/project_identity.h.in
               ${CMAKE_BINARY_DIR}/generated/core/app/project_identity.h @ONLY)
