#pragma once

#include "ai/Brain.h"
#include "tools/OutwardTools.h"
#include "tools/ToolNames.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class DeskTools;
class FileTools;
class MemoryTools;
class PowerTools;
class SystemTools;

// The tools the model may call: their names, the Turkish descriptions the
// model reads, the argument schemas and the handlers, in the fixed order
// both engines offer them. Descriptions are instructions to the model and
// are sent unchanged whatever the interface language.
namespace ToolCatalogue {

// The answer of every full-access tool while the switch is off.
inline constexpr const char* kPowerOff = "Tam yetki kapalı. Kullanıcı bunu konuşma panelindeki Ayarlar'dan açabilir.";

// The 33 entries. Every call builds them anew, schemas and handlers; the
// handlers hold `desk`, `memory` and `files` weakly and answer an empty
// text once theirs is gone ("Eksik bilgi." for the renaming). The report
// page answers an empty text until the chat installs its work.
QList<Brain::Tool> make(const std::weak_ptr<DeskTools>& desk, const std::weak_ptr<MemoryTools>& memory = {},
                        const std::weak_ptr<FileTools>& files = {}, const OutwardTools& outward = {});

// How an entry answers: a text at once, a text and pictures at once, or later.
enum class Kind { text, looking, slow };
// The kind of each of the 33 entries, in catalogue order.
QList<Kind> kinds();

// Property schemas, each a plain JSON object.
QJsonObject text(const QString& description = {});
QJsonObject boolean(const QString& description);
QJsonObject choice(const QStringList& values, const QString& description);
QJsonObject list(const QJsonObject& items, const QString& description = {});
// The shared ones.
QJsonObject fileNames();
QJsonObject fileSource();

// One entry of the catalogue before its handler is attached.
struct Entry {
    ToolName name;
    QString description;
    QJsonObject properties;
    QStringList required;
};
// The eleven entries that make documents or reach the web (their work
// belongs to the documents subsystem): positions 10 to 17, then 28 to 30.
QList<Entry> outputEntries();

// The eight entries the chat engine offers after the catalogue, in order:
// the five full-access tools, the live status, the two system tools.
QList<Entry> launchEntries();
QList<Kind> launchKinds();
// Them with their handlers, which hold the tools weakly and answer an
// empty text once theirs is gone. The live status answers an empty text
// until the chat installs its answer.
QList<Brain::Tool> makeLaunch(const std::weak_ptr<PowerTools>& power, const std::weak_ptr<FileTools>& files,
                              const std::weak_ptr<SystemTools>& system);

} // namespace ToolCatalogue
