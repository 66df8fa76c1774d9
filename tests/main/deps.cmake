# The shell's widget programs drive the real composition root, which is
# otherwise built into the program alone.
if(TARGET shell_tests)
    target_sources(shell_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/main/AppDelegate.cpp
                                       ${PROJECT_SOURCE_DIR}/src/main/AppDelegate.h)
endif()
