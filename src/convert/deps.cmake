# Merging PDFs (libqpdf) and the person cut-out (OpenCV's detectors and
# GrabCut); PDF pages (poppler) are found by the privacy folder's deps.cmake,
# and HEIC pictures are written through its HeifLibrary.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
pkg_check_modules(OPENCV REQUIRED IMPORTED_TARGET opencv4)
target_link_libraries(nomlet_convert PRIVATE PkgConfig::QPDF PkgConfig::OPENCV)
# Its tests read the PDFs it writes with poppler too.
target_link_libraries(nomlet_convert PUBLIC PkgConfig::POPPLER_QT6)
