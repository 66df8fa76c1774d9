# The video watch's tests ask the stand-ins of the desktop's session services.
add_dependencies(desk_tests session_services)
