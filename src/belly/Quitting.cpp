/*
 * Decides whether the program may end, asking the user only when the belly still holds files. The
 * store is settled before its files are counted, the count shapes the alert's wording, and the
 * index of the chosen button becomes the reply.
 */
#include "belly/Quitting.h"

#include "base/Lang.h"
#include "base/Plural.h"

#include "belly/Store.h"
#include "platform/Prompter.h"

namespace Quitting {

Reply shouldTerminate(Store& store, Prompter& prompter)
{
    // Must come before the count, or a drop still being moved could be missed and the program
    // would end without asking.
    store.settle();
    const int count = int(store.files().size());
    if (count == 0)
        return Reply::TerminateNow;

    Prompter::Alert alert;
    const QString n = QString::number(count);
    alert.message = Plural::pick(count, L("Karnında \\(n) dosya var", "\\(n) file is in the belly", {n}),
                                 L("Karnında \\(n) dosya var", "\\(n) files are in the belly", {n}));
    alert.informative =
        Plural::pick(count,
                     L("Çıkarsan bu dosya karnında kalır. Zumbakı tekrar açınca karnında bulursun.",
                       "If you quit, it stays in the belly. You'll find it there when you open the monster again."),
                     L("Çıkarsan bu dosyalar karnında kalır. Zumbakı tekrar açınca karnında bulursun.",
                       "If you quit, they stay in the belly. You'll find them there when you open the monster again."));
    // The switch below goes by position in this list, as does `escape`, so reordering the buttons
    // means changing both.
    alert.buttons = {L("Hepsini tükür ve çık", "Spit all and quit"),
                     Plural::pick(count, L("Karnında kalsın, çık", "Keep it, quit"),
                                  L("Karnında kalsın, çık", "Keep them, quit")),
                     L("Vazgeç", "Cancel")};
    alert.escape = 2;
    switch (prompter.alert(alert)) {
    case 0:
        // The waiting call returns before TerminateNow is given, so the program is not told to end
        // while the spitting is under way.
        store.spitAllAndWait();
        return Reply::TerminateNow;
    case 1:
        return Reply::TerminateNow;
    default:
        // Cancel, or the alert closed without a choice: nothing is lost by staying.
        return Reply::Cancel;
    }
}

} // namespace Quitting
