# Names are compared composed and lower-cased by ICU.
target_link_libraries(nomlet_tools PRIVATE PkgConfig::ICU)
# The web page reader fetches with libcurl: it sees the address each
# connection is about to reach, so a name that resolves into the local
# network is refused before anything is sent.
pkg_check_modules(NOMLET_TOOLS_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(nomlet_tools PRIVATE PkgConfig::NOMLET_TOOLS_CURL)
# A site's home page is its registrable domain, which only the public suffix
# list can tell ("example.co.uk", "someone.github.io").
pkg_check_modules(NOMLET_TOOLS_PSL REQUIRED IMPORTED_TARGET libpsl)
target_link_libraries(nomlet_tools PRIVATE PkgConfig::NOMLET_TOOLS_PSL)
