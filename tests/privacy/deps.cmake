# The shield's tests make their HEIC fixtures with libheif itself.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NOMLET_TEST_LIBHEIF REQUIRED IMPORTED_TARGET libheif)
target_link_libraries(privacy_tests PRIVATE PkgConfig::NOMLET_TEST_LIBHEIF)
