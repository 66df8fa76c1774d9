# Sound effects of the shell.
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
target_link_libraries(nomlet_core PUBLIC Qt6::Multimedia)
