# The AI engine's build settings: the Messages API host and the program's
# own AI service (scheme and host, no path). An empty service address means
# this build has no built-in service, and the user brings a connection.
set(NOMLET_MESSAGES_HOST "https://api.anthropic.com" CACHE STRING "Scheme and host of the Messages API")
set(NOMLET_AI_SERVICE_URL "" CACHE STRING "Base address of the program's own AI service")
if(NOMLET_MESSAGES_HOST MATCHES "/$")
    message(FATAL_ERROR "NOMLET_MESSAGES_HOST must not end with a slash: ${NOMLET_MESSAGES_HOST}")
endif()
# Published releases send keys and questions only over https.
if(NOMLET_BUILD_NUMBER GREATER 200000000000)
    foreach(address NOMLET_MESSAGES_HOST NOMLET_AI_SERVICE_URL)
        if(${address} AND NOT ${address} MATCHES "^https://")
            message(FATAL_ERROR "A release build needs an https ${address}, not ${${address}}")
        endif()
    endforeach()
endif()
# Only the two files that read them are rebuilt when they change.
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/ai/Brain.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS NOMLET_MESSAGES_HOST="${NOMLET_MESSAGES_HOST}")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/ai/AIServer.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS NOMLET_AI_SERVICE_URL="${NOMLET_AI_SERVICE_URL}")
