# The appearance page's symbols: SVG files drawn for this program, named
# after the catalogue's icon names, built into the looks views library.
file(GLOB looks_symbols CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/looks/views/symbols/*.svg)
qt_add_resources(nomlet_looks_views looks_symbols
    PREFIX "/looks"
    BASE ${CMAKE_CURRENT_SOURCE_DIR}/looks/views
    FILES ${looks_symbols})
