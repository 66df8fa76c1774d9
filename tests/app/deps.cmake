# The desk's screen tests copy through the platform's clipboard peer.
add_dependencies(desk_screen_tests clipboard_peer)
