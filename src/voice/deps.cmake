# Spoken answers: Qt's speech over speech-dispatcher.
find_package(Qt6 REQUIRED COMPONENTS TextToSpeech)
target_link_libraries(nomlet_voice PUBLIC Qt6::TextToSpeech)
