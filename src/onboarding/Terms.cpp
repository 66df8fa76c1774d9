/*
 * Asks for consent in a loop and remembers it as the accepted version text in the settings. Each
 * round of askIfNeeded shows the alert and acts on the button: store the consent, open the pages
 * and ask again, or try to quit. The user's name is read here too, independently of consent.
 */
#include "onboarding/Terms.h"

#include "base/Blanks.h"
#include "base/Lang.h"
#include "base/Monster.h"
#include "frame/LaunchDefaults.h"
#include "platform/Defaults.h"
#include "platform/Opener.h"
#include "platform/Paths.h"

#include <QDir>

namespace Terms {

bool accepted(const Defaults& settings)
{
    // Consent stored for another version compares unequal, so changing `version` brings the
    // question back.
    return acceptedSetting.find(settings) == QString::fromLatin1(version);
}

Prompter::Alert alert(bool ai)
{
    Prompter::Alert a;
    a.message = L(Monster::withSuffix(Monster::productName, Monster::Suffix::dative) + " hoş geldin! Başlamadan önce", "Welcome to Nomlet! Before we start");
    QStringList lines{
        L("• Nomlet hiçbir dosyanı silmez. Yediği her dosya karnında saklanır ve tek tıkla eski yerine döner.",
          "• Nomlet never deletes your files. Everything it eats is kept in its belly and goes back with one click.")};
    if (ai)
        lines << L("• Yapay zekâya bir şey sorduğunda, sorunla gereken bilgiler yapay zekâ servisine (Anthropic) gönderilir.",
                   "• When you ask the AI something, what's needed for your request is sent to the AI service (Anthropic).");
    lines << L("• Banka, kart, şifre, pasaport ve kimlik belgelerin gönderilmez; Nomlet bunları bilgisayarının içinde tanır ve "
               "dışarıda tutar. Hiçbir tanıma %100 değildir; önemli klasörlerini \"Gizli dosyalar\"a ekleyebilirsin.",
               "• Your bank, card, password, passport and ID documents are not sent; Nomlet recognizes them on your computer "
               "and keeps them out. No detection is 100%; you can add important folders to \"Private files\".")
          << L("• Devam ederek Gizlilik Politikası'nı ve Kullanım Şartları'nı kabul etmiş olursun.",
               "• By continuing you accept the Privacy Policy and Terms of Use.");
    a.informative = lines.join('\n');
    // The order is fixed by askIfNeeded, which reads the answer as an index: 0 accepts, 1 opens
    // the pages, anything else quits.
    a.buttons = {L("Kabul ediyorum", "I accept"), L("Gizlilik ve Şartları oku", "Read Privacy and Terms"),
                 L("Çık", "Quit")};
    return a;
}

QList<QUrl> pages()
{
    const QString base = Paths::resourceDir();
    // With no resource folder there is nothing to open, and the question simply returns.
    if (base.isEmpty())
        return {};
    // The trailing slash makes "yasal" a folder for resolved; without it the page name would
    // replace "yasal" instead of following it.
    const QUrl folder = QUrl::fromLocalFile(QDir(base).filePath("yasal") + '/');
    QList<QUrl> out;
    for (const char* page : {"gizlilik.html", "sartlar.html"}) {
        const QUrl url = folder.resolved(QUrl(QString::fromLatin1(page)));
        if (url.isValid())
            out.append(url);
    }
    return out;
}

bool askIfNeeded(Defaults& settings, Prompter& prompter, Opener& opener, const std::function<bool()>& quit, bool ai)
{
    while (!accepted(settings)) {
        const int answer = prompter.alert(alert(ai));
        if (answer == 0) {
            acceptedSetting.write(settings, QString::fromLatin1(version));
            return true;
        }
        if (answer == 1) {
            for (const QUrl& page : pages())
                opener.open(page);
            // Reading is not consent, so the alert comes up again.
            continue;
        }
        // Without a quit function the refusal stands at once; a quit that returns false leads back
        // to the question.
        if (!quit || quit())
            return false;
    }
    return true;
}

QString userName(const Defaults& settings)
{
    // Trimmed again after the cut, which may land just behind a blank and leave it at the end.
    return Blanks::trim(Monster::boundedName(Blanks::trim(LaunchDefaults::userName.read(settings))));
}


} // namespace Terms
