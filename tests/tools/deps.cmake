# The catalogue's schemas as both wire formats send them, checked against the
# providers' published clients like the engine's own requests.
add_test(NAME tools_wire_types
         COMMAND ${NODE_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/ai/typecheck/check.mjs
                 $<TARGET_FILE:tools_tests> $<TARGET_FILE:fake_provider> ${PROJECT_BINARY_DIR}/ai-typecheck --types-only)
set_tests_properties(tools_wire_types PROPERTIES TIMEOUT 600)
# The conversation through the composed program.
target_link_libraries(tools_app_tests PRIVATE nomlet_app)
# The app quitter against real windows: the window list's test app.
target_compile_definitions(tools_tests PRIVATE NOMLET_X11_APP="$<TARGET_FILE:x11_app>")
add_dependencies(tools_tests x11_app)
# The screen look through the desktop portal: its stand-in among the session services.
add_dependencies(tools_tests session_services)
