# SHA-256 through OpenSSL's EVP interface (several times faster than QCryptographicHash).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(nomlet_system PRIVATE OpenSSL::Crypto)
