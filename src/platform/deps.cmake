# Floating windows: EWMH hints, stacking and the global pointer through xcb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NOMLET_PLATFORM_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(nomlet_platform PUBLIC PkgConfig::NOMLET_PLATFORM_XCB)
