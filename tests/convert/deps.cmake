# The self test's checks of this folder (TextAndChecksTest.cpp) are the devtools folder's.
target_link_libraries(convert_tests PRIVATE nomlet_devtools)
# The convert flow eats its results into a real belly.
target_link_libraries(convert_flow_tests PRIVATE nomlet_belly_views)
