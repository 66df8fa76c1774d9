# Report pages and web decks are laid out (and decks printed) off screen by
# the web engine, in a helper program of their own.
find_package(Qt6 REQUIRED COMPONENTS WebEngineCore Widgets)
target_link_libraries(report_render PRIVATE Qt6::WebEngineCore Qt6::Widgets)
