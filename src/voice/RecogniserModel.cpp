/*
 * Finds the files of a speech model on disk. A lookup tries the user's own folder first, then, for
 * English alone, the system's model, and returns the first set whose files are present. Nothing is
 * loaded or parsed here, so a model that is found can still fail to load in the decoder.
 */
#include "voice/RecogniserModel.h"

#include "platform/Paths.h"
#include "voice/Recogniser.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString& systemRoot()
{
    // Built at the first call and handed out by reference, so setSystemRoot() replaces the value
    // that later lookups read.
    static QString root = QStringLiteral("/usr/share/pocketsphinx/model");
    return root;
}

bool complete(const RecogniserModel& model)
{
    // The acoustic model is a folder, so one file inside it stands for the whole.
    return QFileInfo(model.acoustic + QStringLiteral("/mdef")).isFile() && QFileInfo(model.languageModel).isFile()
        && QFileInfo(model.dictionary).isFile();
}

} // namespace

QString RecogniserModel::userFolder(const QString& language)
{
    return Paths::dataDir() + QStringLiteral("/SesModelleri/") + language;
}

void RecogniserModel::setSystemRoot(const QString& folder)
{
    systemRoot() = folder;
}

std::optional<RecogniserModel> RecogniserModel::find(const QString& language)
{
    // A code is a plain word: it names a folder and must not climb out of it.
    if (language.isEmpty() || !language.contains(QRegularExpression(QStringLiteral("^[a-z]{2,3}$"))))
        return std::nullopt;
    const QString user = userFolder(language);
    // The binary form wins when both are there; an incomplete set falls through to the next
    // candidate.
    for (const QString& lm : {QStringLiteral("/dil.lm.bin"), QStringLiteral("/dil.lm")}) {
        RecogniserModel model{user + QStringLiteral("/akustik"), user + lm, user + QStringLiteral("/sozluk.dict")};
        if (complete(model))
            return model;
    }
    if (language == QLatin1String("en")) {
        const QString root = systemRoot() + QStringLiteral("/en-us");
        RecogniserModel model{root + QStringLiteral("/en-us"), root + QStringLiteral("/en-us.lm.bin"),
                              root + QStringLiteral("/cmudict-en-us.dict")};
        if (complete(model))
            return model;
    }
    return std::nullopt;
}

bool Recogniser::available(const QString& language)
{
    return RecogniserModel::find(language).has_value();
}
