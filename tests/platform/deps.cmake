# The tray's place is asked of a stand-in watcher among the session services.
add_dependencies(tray_place_tests session_services)
