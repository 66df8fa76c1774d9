# The desk's screen tests copy through the platform's clipboard peer.
add_dependencies(desk_screen_tests clipboard_peer)
# The report tool's page is laid out by the documents' web-engine helper.
add_dependencies(ask_hooks_tests report_render)
