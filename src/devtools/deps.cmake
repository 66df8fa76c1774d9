# The self test's converter checks count the pages of PDFs with poppler.
target_link_libraries(nomlet_devtools PRIVATE PkgConfig::POPPLER_QT6)
