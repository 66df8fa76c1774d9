/*
 * Runs fixed Turkish and English phrases through VoiceCommands::parse and compares each result
 * with the command it should give. One table also holds phrases that must yield no command; the
 * other covers the desk tools and expects plain kinds. A mismatch does not end the run: it becomes
 * a line marked as not passed, in table order.
 */
#include "voice/VoiceChecks.h"

#include "voice/VoiceCommands.h"

#include <optional>
#include <utility>

namespace {

using Kind = VoiceCommand::Kind;
using Expected = std::optional<VoiceCommand>;

// The VoiceCommand constructor is explicit, so a bare Kind would not fill an Expected in the table
// below.
VoiceCommand command(Kind kind)
{
    return VoiceCommand(kind);
}

} // namespace

QList<VoiceChecks::Line> VoiceChecks::spoken()
{
    // Some phrases match several lists and so pin the order of the tests: "ekran görüntülerini tek
    // PDF yap" also has a verb and a format, yet must be a merge.
    const std::pair<const char*, Expected> phrases[] = {
        {"Nomlet masaüstünü topla", command(Kind::tidy)},
        {"ekran görüntülerini tek PDF yap", command(Kind::merge)},
        {"bunu JPG'ye çevir", VoiceCommand::convertTo("jpg")},
        {"PNG yap", VoiceCommand::convertTo("png")},
        {"videoyu küçült", command(Kind::shrink)},
        {"yazıyı kopyala", command(Kind::copyText)},
        {"hepsini geri ver", command(Kind::spitAll)},
        {"geri ver", command(Kind::spitLast)},
        {"ne yedin", command(Kind::openBelly)},
        {"neler yapabilirsin", command(Kind::help)},
        {"sus", command(Kind::stopTalking)},
        {"make this a PDF", VoiceCommand::convertTo("pdf")},
        {"clean up my desktop", command(Kind::tidy)},
        {"bugün hava nasıl", std::nullopt},
        {"bana bir fıkra anlat", std::nullopt},
    };
    QList<Line> lines;
    for (const auto& [phrase, expected] : phrases) {
        const QString text = QString::fromUtf8(phrase);
        // Two empty optionals compare equal, so a phrase meant for the chat passes when parse
        // finds nothing.
        const Expected heard = VoiceCommands::parse(text);
        // The name shows what was heard, so a failed line says what went wrong.
        lines.append({heard == expected, QStringLiteral("Ses komutu: \"%1\" \u2192 %2")
                                             .arg(text, heard ? heard->printed() : QStringLiteral("sohbet"))});
    }
    return lines;
}

QList<VoiceChecks::Line> VoiceChecks::deskTools()
{
    const std::pair<const char*, Kind> phrases[] = {
        {"sunum modu", Kind::present},        {"indirilenleri temizle", Kind::sweepDownloads},
        {"düzeni kaydet", Kind::saveLayout},  {"düzeni geri getir", Kind::restoreLayout},
        {"odaklanmam lazım", Kind::focus},    {"hide my desktop", Kind::present},
    };
    QList<Line> lines;
    for (const auto& [phrase, expected] : phrases) {
        const QString text = QString::fromUtf8(phrase);
        lines.append({VoiceCommands::parse(text) == command(expected),
                      QStringLiteral("Ses komutu (araç): \"%1\"").arg(text)});
    }
    return lines;
}
