# Report pages and web decks are laid out (and decks printed) off screen by
# the web engine, in a helper program of their own.
find_package(Qt6 REQUIRED COMPONENTS WebEngineCore Widgets)
target_link_libraries(report_render PRIVATE Qt6::WebEngineCore Qt6::Widgets)

# The package fixtures share the converters' helpers, whose header reads PDFs
# with poppler.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NOMLET_TEST_POPPLER REQUIRED IMPORTED_TARGET poppler-qt6)
target_link_libraries(documents_tests PRIVATE PkgConfig::NOMLET_TEST_POPPLER)
