#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Text recognition on this computer (tesseract, Turkish and English, the
// LSTM engine without dictionary correction). Runs on the caller's thread
// with the engine kept to that one thread; engines are reused across calls
// and threads, never shared by two calls at once.
class TextRecognizer {
public:
    // True when the engine and its Turkish and English data load.
    static bool available();

    // The recognised lines joined by line feeds; empty when nothing was
    // read or the engine is missing.
    static QString recognize(const QImage& image);

    // As recognize(), but nothing when the image could not be examined at
    // all (engine missing, empty image): callers that must fail closed
    // tell "no text" from "not looked at".
    static std::optional<QString> tryRecognize(const QImage& image);

    // Largest picture handed to the engine, in pixels; larger ones are
    // scaled down to it first so that one picture cannot take minutes.
    static constexpr qint64 kMaxPixels = 40'000'000;
};
