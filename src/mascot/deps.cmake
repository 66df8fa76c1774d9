# The monster's view hosts an OpenGL widget.
find_package(Qt6 REQUIRED COMPONENTS OpenGLWidgets)
target_link_libraries(nomlet_views PUBLIC Qt6::OpenGLWidgets)
