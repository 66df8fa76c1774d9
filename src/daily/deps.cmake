# The report card's and the companion strip's symbols: SVG files drawn for
# this program, built into the daily views library.
qt_add_resources(nomlet_daily_views daily_symbols
    PREFIX "/daily"
    BASE ${CMAKE_CURRENT_SOURCE_DIR}/daily/views
    FILES
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/bars.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/bolt-heart.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/calendar.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/chats.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/doc.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/drive.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/save.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/share.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/daily/views/symbols/tray.svg)
