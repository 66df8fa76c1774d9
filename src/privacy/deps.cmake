# Text recognition (tesseract), PDF text and rendering (poppler-qt6), HEIC
# pictures (libheif). libgomp is named so that the recognizer can keep the
# engine to the calling thread.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract lept)
pkg_check_modules(POPPLER_QT6 REQUIRED IMPORTED_TARGET poppler-qt6)
pkg_check_modules(LIBHEIF REQUIRED IMPORTED_TARGET libheif)
target_link_libraries(nomlet_privacy PRIVATE PkgConfig::TESSERACT PkgConfig::POPPLER_QT6 PkgConfig::LIBHEIF gomp)
