# The self test's checks of this folder (BellyChecksTest.cpp) are the devtools folder's.
target_link_libraries(belly_tests PRIVATE nomlet_devtools)
