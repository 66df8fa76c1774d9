# The panels' symbols are SVG files drawn for this program (ui/Symbol).
find_package(Qt6 REQUIRED COMPONENTS Svg)
target_link_libraries(nomlet_ui PUBLIC Qt6::Svg)
