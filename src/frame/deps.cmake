# Sound effects of the frame.
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
target_link_libraries(nomlet_frame PUBLIC Qt6::Multimedia)

# The update check's build settings. The site
# is the maker's web site, scheme and host without a trailing slash; empty
# means this build never checks.
set(NOMLET_UPDATE_SITE "" CACHE STRING "Base address of the site that serves /surum.json")
if(NOMLET_UPDATE_SITE MATCHES "/$")
    message(FATAL_ERROR "NOMLET_UPDATE_SITE must not end with a slash: ${NOMLET_UPDATE_SITE}")
endif()
# Builds numbered above 200000000000 are published releases: they fetch the
# manifest only over https, so a plain-http site would never be checked.
if(NOMLET_UPDATE_SITE AND NOMLET_BUILD_NUMBER GREATER 200000000000
   AND NOT NOMLET_UPDATE_SITE MATCHES "^https://")
    message(FATAL_ERROR "A release build needs an https NOMLET_UPDATE_SITE, not ${NOMLET_UPDATE_SITE}")
endif()
target_compile_definitions(nomlet_frame PUBLIC
    NOMLET_UPDATE_SITE="${NOMLET_UPDATE_SITE}"
    NOMLET_BUILD_NUMBER_TEXT="${NOMLET_BUILD_NUMBER}")
