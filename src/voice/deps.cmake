# Offline speech recognition (PocketSphinx with its US English model) and the
# microphone through Qt Multimedia. Debian's pocketsphinx.pc names an include
# folder that does not exist, which an imported target refuses: look the
# headers and libraries up directly.
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
find_path(NOMLET_POCKETSPHINX_INCLUDE pocketsphinx.h PATH_SUFFIXES pocketsphinx REQUIRED)
find_path(NOMLET_SPHINXBASE_INCLUDE sphinxbase/cmd_ln.h PATH_SUFFIXES sphinxbase REQUIRED)
find_path(NOMLET_SPHINXBASE_ARCH_INCLUDE sphinx_config.h PATH_SUFFIXES x86_64-linux-gnu/sphinxbase sphinxbase)
find_library(NOMLET_POCKETSPHINX_LIB pocketsphinx REQUIRED)
find_library(NOMLET_SPHINXBASE_LIB sphinxbase REQUIRED)
target_include_directories(nomlet_voice SYSTEM PRIVATE ${NOMLET_POCKETSPHINX_INCLUDE} ${NOMLET_SPHINXBASE_INCLUDE}
    ${NOMLET_SPHINXBASE_INCLUDE}/sphinxbase ${NOMLET_SPHINXBASE_ARCH_INCLUDE})
target_link_libraries(nomlet_voice PUBLIC Qt6::Multimedia ${NOMLET_POCKETSPHINX_LIB} ${NOMLET_SPHINXBASE_LIB})
# Spoken answers: Qt's speech over speech-dispatcher.
find_package(Qt6 REQUIRED COMPONENTS TextToSpeech)
target_link_libraries(nomlet_voice PUBLIC Qt6::TextToSpeech)
