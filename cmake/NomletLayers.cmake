# The folders of src/ in the order of the layers, from the foundation up. A
# folder includes and links only folders listed before it; each gets its
# libraries in this order (src/CMakeLists.txt), and scripts/check-layers reads
# the same list. A new subsystem is its folder and one line here; a folder
# still to come simply has no sources yet.
set(NOMLET_LAYERS
    platform
    scene
    base
    ui
    mascot
    main
    privacy
    documents
    convert
    belly
    system
    automation
    clipboard
    daily
    looks
    ai
    tools
    chat
    voice
    onboarding
    devtools
    app
)

# Folders whose own top-level files are widgets: their one library,
# nomlet_<folder>, stands among the views libraries.
set(NOMLET_WIDGET_FOLDERS
    ui
    app
)
