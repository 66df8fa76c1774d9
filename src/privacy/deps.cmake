# Text recognition (tesseract), PDF text and rendering (poppler-qt6), HEIC
# pictures (libheif). libgomp is named so that the recognizer can keep the
# engine to the calling thread. libheif is only compiled against: the
# program opens it the first time it meets a HEIC (HeifLibrary), so that a
# program that never does maps none of its codecs.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract lept)
pkg_check_modules(POPPLER_QT6 REQUIRED IMPORTED_TARGET poppler-qt6)
pkg_check_modules(LIBHEIF REQUIRED IMPORTED_TARGET libheif)
target_link_libraries(nomlet_privacy PRIVATE PkgConfig::TESSERACT PkgConfig::POPPLER_QT6 gomp ${CMAKE_DL_LIBS})
target_include_directories(nomlet_privacy PUBLIC ${LIBHEIF_INCLUDE_DIRS})
