# An attached Office file's text is read from its zip package (libzip, found
# by the documents folder's deps.cmake).
target_link_libraries(nomlet_chat PRIVATE PkgConfig::NOMLET_DOCUMENTS_ZIP)
