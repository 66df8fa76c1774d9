# What the AI engine sends and what the fake provider answers, checked
# against the providers' published clients: the type checker and the two
# client packages are installed by ./test into the build tree
# (scripts/npm-packages, pinned by tests/ai/typecheck/package-lock.json).
find_program(NODE_PROGRAM node REQUIRED)
add_test(NAME ai_wire_types
         COMMAND ${NODE_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/ai/typecheck/check.mjs
                 $<TARGET_FILE:ai_tests> $<TARGET_FILE:fake_provider> ${PROJECT_BINARY_DIR}/ai-typecheck)
set_tests_properties(ai_wire_types PROPERTIES TIMEOUT 600)
# The key store's tests run on a keyring of their own.
target_link_libraries(ai_tests PRIVATE nomlet_test_keyring)
target_link_libraries(ai_page_tests PRIVATE nomlet_test_keyring)
