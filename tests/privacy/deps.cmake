# The self test's checks of this folder (PrivacyChecksTest.cpp) are the devtools folder's.
target_link_libraries(privacy_tests PRIVATE nomlet_devtools)
