# SHA-256 through OpenSSL's EVP interface (several times faster than QCryptographicHash).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(nomlet_core PUBLIC OpenSSL::Crypto)
pkg_check_modules(NOMLET_XCB IMPORTED_TARGET xcb)
if(NOMLET_XCB_FOUND)
    target_link_libraries(nomlet_core PUBLIC PkgConfig::NOMLET_XCB)
    target_compile_definitions(nomlet_core PRIVATE NOMLET_HAVE_XCB=1)
endif()
