# The self test's checks of this folder (DiskScanChecksTest.cpp) are the devtools folder's.
target_link_libraries(system_tests PRIVATE nomlet_devtools)
