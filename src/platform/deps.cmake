# Floating windows: EWMH hints, stacking and the global pointer through xcb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NOMLET_PLATFORM_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(nomlet_platform PUBLIC PkgConfig::NOMLET_PLATFORM_XCB)
# Idle time through the X11 screen saver extension.
pkg_check_modules(NOMLET_PLATFORM_XSS REQUIRED IMPORTED_TARGET xcb-screensaver)
target_link_libraries(nomlet_platform PUBLIC PkgConfig::NOMLET_PLATFORM_XSS)
# The desktop's own settings (wallpaper) through GSettings, in process.
pkg_check_modules(NOMLET_PLATFORM_GIO REQUIRED IMPORTED_TARGET gio-2.0)
target_link_libraries(nomlet_platform PUBLIC PkgConfig::NOMLET_PLATFORM_GIO)
# The Secret Service (gnome-keyring, KWallet) for the AI keys.
pkg_check_modules(NOMLET_PLATFORM_SECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(nomlet_platform PUBLIC PkgConfig::NOMLET_PLATFORM_SECRET)
# Shaped overlay windows without a compositing manager, and whether one runs:
# the X Shape and XFixes extensions.
pkg_check_modules(NOMLET_PLATFORM_XSHAPE REQUIRED IMPORTED_TARGET xcb-shape xcb-xfixes)
target_link_libraries(nomlet_platform PUBLIC PkgConfig::NOMLET_PLATFORM_XSHAPE)
# Where a build run from its tree finds the resources.
target_compile_definitions(nomlet_platform PRIVATE
    NOMLET_RESOURCE_SOURCE_DIR="${NOMLET_RESOURCE_SOURCE_DIR}")
# The paste key into another program's window (X11 only): XTest.
pkg_check_modules(NOMLET_PLATFORM_XTEST REQUIRED IMPORTED_TARGET x11 xtst)
target_link_libraries(nomlet_platform PRIVATE PkgConfig::NOMLET_PLATFORM_XTEST)
