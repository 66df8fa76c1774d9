# The desk demo (run by hand) shows the monster with convert's hand and ripple.
target_link_libraries(desk_demo PRIVATE nomlet_convert_views)
