# Office packages (pptx, docx, xlsx) are zipped in process with libzip, their
# parts deflated by zlib with one deflater for the whole package.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NOMLET_DOCUMENTS_ZIP REQUIRED IMPORTED_TARGET libzip zlib)
target_link_libraries(nomlet_documents PRIVATE PkgConfig::NOMLET_DOCUMENTS_ZIP)

# Slide photos are shrunk while libjpeg decodes them (SmallJpeg).
pkg_check_modules(NOMLET_DOCUMENTS_JPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(nomlet_documents PRIVATE PkgConfig::NOMLET_DOCUMENTS_JPEG)

# The writers of Word, PDF, CSV and spreadsheet files: libxml2's forgiving
# HTML parser reads the AI's HTML.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NOMLET_DOCUMENTS_XML REQUIRED IMPORTED_TARGET libxml-2.0)
target_link_libraries(nomlet_documents PRIVATE PkgConfig::NOMLET_DOCUMENTS_XML)

# The slide fit check lays decks out in the web engine in a program of its
# own, next to nomlet, so that the program never loads the engine and its
# memory goes when the check ends.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
add_executable(nomlet-page-measure ${CMAKE_CURRENT_SOURCE_DIR}/documents/engine/PageMeasure.cpp)
target_link_libraries(nomlet-page-measure PRIVATE Qt6::WebEngineWidgets Qt6::WebEngineCore Qt6::Widgets)
set_target_properties(nomlet-page-measure PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_dependencies(nomlet_documents nomlet-page-measure)
include(GNUInstallDirs)
install(TARGETS nomlet-page-measure RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
