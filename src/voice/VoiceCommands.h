#pragma once

#include "voice/VoiceCommand.h"

#include <QString>
#include <QStringList>

#include <optional>

// The offline grammar of spoken desk commands: a recognised Turkish or
// English sentence is folded (base/Fold.h), stripped of the wake words and
// tested against fixed phrase lists in a fixed order; the first hit wins.
// Phrases are folded already; a space at either end of a phrase is part of
// it, so the phrase only matches at a word boundary of the padded sentence.
namespace VoiceCommands {

// True when `text` contains one of `phrases`; an empty list gives false.
bool has(const QString& text, const QStringList& phrases);

// The command the sentence names, or nothing (the sentence is left to the
// chat).
std::optional<VoiceCommand> parse(const QString& sentence);

// The sentence speaks of screenshots.
bool mentionsScreenshots(const QString& text);

// The file name starts the way screenshot names start.
bool isScreenshotName(const QString& fileName);

// The files, in their order, that the converter can turn into `key`.
QStringList supported(const QStringList& paths, const QString& key);

} // namespace VoiceCommands
