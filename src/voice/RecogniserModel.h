#pragma once

#include <QString>

#include <optional>

// The files of an offline speech model for one language: the acoustic model
// folder, the language model and the pronouncing dictionary. A user model
// lives under the data folder in SesModelleri/<code>/ (akustik/, dil.lm.bin
// or dil.lm, sozluk.dict) and wins over the system's; English also finds the
// US English model of the pocketsphinx-en-us package.
struct RecogniserModel {
    QString acoustic;
    QString languageModel;
    QString dictionary;

    static std::optional<RecogniserModel> find(const QString& language);
    // Where a user model for `language` is looked for.
    static QString userFolder(const QString& language);
    // Where the system's models are looked for (tests point it elsewhere).
    static void setSystemRoot(const QString& folder);
};
