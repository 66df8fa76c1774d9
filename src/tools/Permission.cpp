/*
 * Shows a warning dialog and reports whether the user chose the allowing button, then logs the
 * decision. With no dialog available the answer stays no, and that refusal is logged too.
 */
#include "tools/Permission.h"

#include "base/Lang.h"
#include "platform/Prompter.h"

namespace Permission {

bool confirm(Prompter& prompter, const std::function<void(const QString&)>& log, const QString& title,
             const QString& reason, const QString& detail)
{
    bool allowed = false;
    if (prompter.available()) {
        Prompter::Alert alert;
        alert.style = Prompter::Alert::Style::Warning;
        alert.message = title;
        alert.informative = reason.isEmpty()
                                ? L("Zumbak bunu yapmak için iznini istiyor.", "The monster is asking your permission to do this.")
                                : reason;
        alert.detail = detail;
        // Deny first: the default button, so Return denies; Esc denies too.
        alert.buttons = {L("Reddet", "Deny"), L("İzin ver", "Allow")};
        alert.escape = 0;
        // The result is the index in `buttons`: 0 denies, 1 allows.
        allowed = prompter.alert(alert) == 1;
    }
    if (log) {
        // Cut first, then flattened to one line: 300 characters with four line breaks are logged
        // as 308.
        QString shown = detail.left(kLoggedDetail);
        shown.replace('\n', QStringLiteral(" | "));
        log(QStringLiteral("ONAY ") + (allowed ? QStringLiteral("verildi") : QStringLiteral("reddedildi")) + QStringLiteral(": ")
            + shown);
    }
    return allowed;
}

} // namespace Permission
