# Merging PDFs (libqpdf) and the person cut-out (OpenCV's detectors and
# GrabCut). Pictures, PDF reading and text recognition come from the privacy
# folder's libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
pkg_check_modules(OPENCV REQUIRED IMPORTED_TARGET opencv4)
target_link_libraries(nomlet_convert PUBLIC PkgConfig::QPDF PkgConfig::OPENCV)
