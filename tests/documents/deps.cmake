# Report pages are laid out off screen by the web engine, in a helper program
# of their own: nothing else of the program or its tests loads it.
find_package(Qt6 REQUIRED COMPONENTS WebEngineCore Widgets)
target_link_libraries(report_render PRIVATE Qt6::WebEngineCore Qt6::Widgets)
# Web decks are printed off screen by the web engine in a helper of their own.
target_link_libraries(deck_print PRIVATE Qt6::WebEngineCore Qt6::Widgets)
