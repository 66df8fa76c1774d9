# Names are compared composed and lower-cased by ICU.
target_link_libraries(nomlet_tools PRIVATE PkgConfig::ICU)
