# Office packages (pptx, docx, xlsx) are zipped in process with libzip.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NOMLET_DOCUMENTS_ZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(nomlet_documents PUBLIC PkgConfig::NOMLET_DOCUMENTS_ZIP)

# The writers of Word, PDF, CSV and spreadsheet files: libxml2's forgiving
# HTML parser reads the AI's HTML.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NOMLET_DOCUMENTS_XML REQUIRED IMPORTED_TARGET libxml-2.0)
target_link_libraries(nomlet_documents PUBLIC PkgConfig::NOMLET_DOCUMENTS_XML)
