# The renderer draws with OpenGL through Qt; caps of extruded shapes are
# triangulated with the GLU tessellator; GLM is header-only.
find_package(Qt6 REQUIRED COMPONENTS OpenGL)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
target_link_libraries(nomlet_scene PRIVATE Qt6::OpenGL PkgConfig::GLU)
