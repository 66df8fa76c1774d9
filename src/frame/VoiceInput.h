#pragma once

#include <QString>

#include <functional>

// Whether the program can hear spoken words in a language (a Lang code):
// the voice module publishes it, and a view that offers a microphone asks
// before showing one. Nobody published it: nothing can be heard.
struct VoiceInput {
    std::function<bool(const QString& language)> available;

    bool hears(const QString& language) const { return available && available(language); }
};
