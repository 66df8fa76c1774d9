# The convert flow eats its results into a real belly.
target_link_libraries(convert_flow_tests PRIVATE nomlet_belly_views)
