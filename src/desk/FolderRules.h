#pragma once

#include "belly/RulePlan.h"
#include "platform/Setting.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Defaults;
class Prompter;

// One destination folder per kind of file, chosen by the user; files of a kind
// without a folder are eaten into the belly as usual. Reads the settings handed
// in afresh on every call; safe off the main thread.
namespace FolderRules {

inline constexpr const char* keyPrefix = "klasorKurali.";
// The folder of each kind, under its kind key.
inline const SettingFamily<QString> folderSetting{keyPrefix, QString()};

struct Kind {
    QString key; // settings suffix
    QString tr;
    QString en;
    QSet<QString> exts; // lower case, without the dot
};

// In menu and matching order: pdf, gorsel, video, belge, sunum, tablo.
const QList<Kind>& kinds();

// The stored folder of a kind, whether or not it exists; nothing when none.
std::optional<QString> folder(const Defaults& settings, const QString& kindKey);
// Stores the folder's path, or removes the rule when `folder` is absent.
void set(Defaults& settings, const QString& kindKey, const std::optional<QString>& folder);
// True when at least one kind has a folder.
bool any(const Defaults& settings);
// Removes every folder rule; the automatic rules and the schedule stay.
void clearAll(Defaults& settings);

// Files whose kind has a folder, in input order.
RulePlan plan(const Defaults& settings, const QStringList& files);
// The automatic rules' plan followed by the folder rules' plan of the files
// the automatic rules left; no file stands twice. A file already in its
// rule's folder has no move: moving it there again would only rename it.
RulePlan tidyPlan(const Defaults& settings, const QStringList& files);
// True when a rule sends `file` to the folder it is already in; the tidy
// then leaves it where it is instead of eating it.
bool staysInPlace(const Defaults& settings, const QString& file);
// True when any rule of either set is on.
bool anyRuleOn(const Defaults& settings);

// The Tools menu's row for a kind: "PDFs  →  ~/Belgeler" or the belly.
QString menuTitle(const Defaults& settings, const Kind& kind);
// The folder chooser's question for a kind, and the line said once a folder
// was chosen ("Got it: PDFs now go to Documents.").
QString chooserMessage(const Kind& kind);
QString chosenLine(const Kind& kind, const QString& folder);

// The menu's choice of a kind (its index in kinds()): a kind with a folder
// loses it at once, without a question; otherwise the user picks a folder,
// and cancelling changes nothing. `changed` says the menu needs rebuilding;
// `line` is what to say after a folder was chosen (empty otherwise).
struct PickResult {
    bool changed = false;
    QString line;
};
PickResult pick(Defaults& settings, int index, Prompter& prompter);

} // namespace FolderRules
