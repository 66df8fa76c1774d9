/*
 * Carries content out of the chat into other programs: a note in gnote or a Markdown file, the
 * clipboard, a browser page, or a chat page with files to paste. Arguments are read leniently, the
 * work is done through the functions and objects in m_hands, and the model gets a Turkish sentence
 * about the result. writeNote() picks between the bus and a file. openAddress() decides whether
 * the user must be asked before anything opens. handOver() is the one that may answer later,
 * because it waits for the new window before pasting.
 */
#include "tools/NoteTools.h"

#include "base/Lang.h"
#include "documents/Slides.h"
#include "platform/Clipboard.h"
#include "platform/FreeName.h"
#include "platform/Opener.h"
#include "tools/SiteHome.h"
#include "tools/ToolArgs.h"
#include "tools/WebReader.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

// Decodes a UTF-8 literal and translates nothing: answers to the model stay Turkish, while L() is
// used for questions put to the user.
QString tr(const char* text)
{
    return QString::fromUtf8(text);
}

// A note title as a file name: no folder separators, no control
// characters, no leading dot, not too long.
QString fileStem(const QString& title)
{
    QString stem = title;
    static const QRegularExpression unsafe(QStringLiteral("[/\\x00-\\x1f\\x7f]"));
    stem.replace(unsafe, QStringLiteral(" "));
    stem = stem.simplified();
    // Runs after the separators became spaces: "../plan" is ".. plan" by now, loses its dots here
    // and its leading space in the trim below.
    while (stem.startsWith('.'))
        stem.remove(0, 1);
    stem = ToolArgs::firstCharacters(stem, 100).trimmed();
    // A title made only of dots, spaces or separators leaves nothing, so a fixed name stands in.
    return stem.isEmpty() ? QStringLiteral("Not") : stem;
}

// Demands a host as well as the scheme, so "file:" addresses and "http:" without a host are turned
// away.
bool httpAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

NoteTools::NoteTools(Hands hands)
    : m_hands(std::move(hands))
{
}

void NoteTools::log(const QString& line) const
{
    if (m_hands.log)
        m_hands.log(line);
}

// Lets Qt's document parse the markup, so tags vanish and entities become characters.
QString NoteTools::plainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

bool NoteTools::gnoteReachable() const
{
    if (!m_hands.bus.isConnected() || !m_hands.bus.interface())
        return false;
    const QString service = QString::fromLatin1(kGnoteService);
    // Running is not required: the bus can start a service it lists as activatable on the first
    // call. A failed query yields false or an empty list, which sends writeNote() to the file.
    return m_hands.bus.interface()->isServiceRegistered(service).value()
           || m_hands.bus.interface()->activatableServiceNames().value().contains(service);
}

// Creates the note, fills it, then shows it. On failure error holds the reason for the log.
bool NoteTools::writeGnote(const QString& title, const QString& text, QString& error) const
{
    const auto call = [this](const char* method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(kGnoteService, kGnotePath, kGnoteInterface, method);
        message.setArguments(arguments);
        // Blocks the caller for up to 15 seconds per call.
        return m_hands.bus.call(message, QDBus::Block, 15'000);
    };
    // gnote answers an empty address for a title it already has.
    QString uri;
    QString named = title;
    // The first round tries the plain title, the next "Title (2)", and the last one "Title (49)".
    // The loop ends at the first address that isn't empty.
    for (int copy = 2; copy <= 50 && uri.isEmpty(); ++copy) {
        const QDBusMessage created = call("CreateNamedNote", {named});
        // A bus error ends the attempt at once, as another title would not help; only an empty
        // address leads to a new name.
        if (created.type() == QDBusMessage::ErrorMessage) {
            error = created.errorMessage();
            return false;
        }
        uri = created.arguments().value(0).toString();
        if (uri.isEmpty())
            named = QStringLiteral("%1 (%2)").arg(title).arg(copy);
    }
    if (uri.isEmpty()) {
        error = QStringLiteral("no free note title");
        return false;
    }
    // The first line carries the name that was accepted, such as "Plan (2)", since gnote takes a
    // note's first line as its title.
    const QDBusMessage set = call("SetNoteContents", {uri, named + '\n' + text});
    if (set.type() == QDBusMessage::ErrorMessage || !set.arguments().value(0).toBool()) {
        error = set.type() == QDBusMessage::ErrorMessage ? set.errorMessage() : QStringLiteral("SetNoteContents");
        return false;
    }
    // The text is already in place, so the reply is not checked and a window that fails to show
    // doesn't turn the result into an error.
    call("DisplayNote", {uri});
    return true;
}

bool NoteTools::writeFile(const QString& title, const QString& html, QString& error) const
{
    // mkpath() also succeeds when the folder exists, and creates missing parents otherwise.
    if (m_hands.notesFolder.isEmpty() || !QDir().mkpath(m_hands.notesFolder)) {
        error = QStringLiteral("no notes folder");
        return false;
    }
    QTextDocument document;
    document.setHtml(html);
    const Result<QString> made =
        FreeName::create(m_hands.notesFolder, fileStem(title), QStringLiteral(".md"), document.toMarkdown().toUtf8());
    if (!made.ok()) {
        error = made.error();
        return false;
    }
    // Opens the path that create() returned instead of building it again from the title.
    if (m_hands.opener)
        m_hands.opener->open(QUrl::fromLocalFile(made.value()));
    return true;
}

QString NoteTools::writeNote(const QJsonObject& arguments)
{
    const QString title = ToolArgs::text(arguments, "baslik").value_or(QStringLiteral("Not"));
    // The heading is used only by the file path; gnote gets the title as a separate argument and
    // writes it as the first line itself.
    const QString body = QStringLiteral("<h1>") + Slides::xml(title) + QStringLiteral("</h1>")
                         + ToolArgs::text(arguments, "html").value_or(QString());
    QString error;
    // The target is chosen once. If gnote is reachable but fails, no file is written; the model is
    // pointed to another tool instead.
    const bool written = gnoteReachable()
                             ? writeGnote(title, plainText(ToolArgs::text(arguments, "html").value_or(QString())), error)
                             : writeFile(title, body, error);
    if (!written) {
        log(QStringLiteral("NOTLAR hata: ") + error);
        return tr("Notlar'a yazılamadı. Onun yerine rapor_ac ile tarayıcıda açabilirsin.");
    }
    return tr("Notlar'da \"") + title + tr("\" notu oluşturuldu ve açıldı.");
}

QString NoteTools::copy(const QJsonObject& arguments)
{
    const QString text = ToolArgs::text(arguments, "metin").value_or(QString());
    // Returns before the clipboard is touched, so an empty text doesn't wipe what the user had
    // there.
    if (text.isEmpty())
        return tr("Boş metin.");
    if (m_hands.clipboard)
        m_hands.clipboard->setText(text);
    return tr("Panoya kopyalandı.");
}

QString NoteTools::openDocs(const QJsonObject& arguments)
{
    const QString content = QStringLiteral("<h1>") + Slides::xml(ToolArgs::text(arguments, "baslik").value_or(QString()))
                            + QStringLiteral("</h1>") + ToolArgs::text(arguments, "html").value_or(QString());
    // Offers HTML for the editor and plain text for programs that take no markup. The charset tag
    // keeps Turkish letters readable for receivers that would assume another encoding. It is
    // filled before the page opens, so the content is ready to paste.
    if (m_hands.clipboard)
        m_hands.clipboard->setHtml(QStringLiteral("<meta charset=\"utf-8\">") + content, plainText(content));
    // Only "tablo" selects the spreadsheet; a missing or different value opens a text document.
    const bool sheet = arguments.value("tur").toString() == QLatin1String("tablo");
    if (m_hands.opener)
        m_hands.opener->open(QUrl(QString::fromLatin1(sheet ? kSheetsNew : kDocsNew)));
    return tr("Tarayıcıda yeni bir Google ") + (sheet ? tr("E-Tablo") : tr("Doküman"))
           + tr(" açıldı ve içerik panoda. Kullanıcıya şunu söyle: sayfa açılınca içine tıklayıp Ctrl+V yapsın. Google "
                "hesabıyla giriş yapmamışsa önce giriş yapması gerekir.");
}

QString NoteTools::openAddress(const QJsonObject& arguments)
{
    const QString text = ToolArgs::text(arguments, "url").value_or(QString());
    // Strict parsing makes a malformed address invalid instead of repairing it, and httpAddress()
    // then rejects it.
    const QUrl url(text, QUrl::StrictMode);
    if (!httpAddress(url))
        return tr("Geçerli bir web adresi değil.");
    // Only a site's home page, or an address the user or a page read gave,
    // opens without a question: anything else may carry what the model read.
    // A name or address of this computer or the local network always asks:
    // even looking it up speaks to the whole network (".local"), and a page
    // read may name the router.
    const bool inside = m_hands.inside ? m_hands.inside(url) : WebReader::isPrivateHost(url.host());
    // inside outranks the other two tests, so even a home page on the local network leads to the
    // question.
    const bool atOnce = !inside && (SiteHome::isHomePage(url) || (m_hands.said && m_hands.said(text)));
    // Without a confirm function, an address that needs the question is refused.
    if (!atOnce
        && !(m_hands.confirm
             && m_hands.confirm(L("Zumbak bir web adresi açmak istiyor", "The monster wants to open a web address"),
                                inside ? L("Adres bu bilgisayarın ya da yerel ağın içinde. Sen istemediysen reddet.",
                                           "The address is on this computer or the local network. Deny unless you "
                                           "asked for it.")
                                       : L("Adreste ek bilgi var. Tanıdığın bir site değilse reddet.",
                                           "The address carries extra data. Deny if you don't recognize the site."),
                                text)))
        return tr("Kullanıcı bu adresi açmayı reddetti.");
    if (m_hands.opener)
        m_hands.opener->open(url);
    return tr("Açıldı.");
}

void NoteTools::handOver(const QJsonObject& arguments, std::function<void(const BrainOutput&)> reply)
{
    // Every text answer goes out through this wrapper. It holds its own copy of reply, so it still
    // works in the delayed callback after handOver() has returned.
    const auto answer = [reply](const QString& text) { reply({text, {}}); };
    const QString request = m_hands.lastRequest ? m_hands.lastRequest() : QString();
    // Looks at the user's last request, not at the arguments the model wrote, so the model can't
    // start the hand-over by its own wording. With no lastRequest function the text is empty and
    // the call is declined.
    if (!request.toLower().contains(QLatin1String("claude")))
        return answer(tr("Kullanıcı Claude'dan söz etmedi; işi Claude'a devretme. İsteneni kendin bitir: sunum için "
                         "sunum_olustur, Word/PDF için belge_olustur, Notlar için notlara_yaz, diğerleri için rapor_ac."));
    const QString ask = ToolArgs::text(arguments, "istek").value_or(QString());
    if (ask.isEmpty())
        return answer(tr("İstek boş."));
    // Every character but the unreserved ones encoded: a "+", "&" or "#" in
    // the request stays part of it.
    QUrl chat(QString::fromLatin1(kChatNew));
    // "a+b & c" becomes "a%2Bb%20%26%20c", so it stays one query value.
    chat.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(ask)), QUrl::StrictMode);
    if (!chat.isValid())
        return answer(tr("Adres oluşturulamadı."));

    const QStringList names = ToolArgs::names(arguments);
    QStringList files =
        m_hands.resolve && !names.isEmpty() ? m_hands.resolve(names, ToolArgs::fromDesktop(arguments)) : QStringList();
    // The limit is applied before the private check, so a file held back still uses up one of the
    // places.
    files = files.mid(0, kHandedFiles);
    int held = 0;
    QStringList handed;
    for (const QString& path : files) {
        // Held files are only counted; their paths reach neither the clipboard nor the answer.
        if (m_hands.isPrivate && m_hands.isPrivate(path))
            ++held;
        else
            handed << path;
    }
    // Done before the page opens, and useful even if pasting fails: the user can still press
    // Ctrl+V.
    if (!handed.isEmpty() && m_hands.clipboard)
        m_hands.clipboard->setFiles(handed);
    if (m_hands.closePanel)
        m_hands.closePanel();
    // Taken after the panel is closed and before the page opens, as the window to compare with
    // later. 0 stands for unknown.
    const quint64 before = m_hands.activeWindow ? m_hands.activeWindow() : 0;
    if (m_hands.opener)
        m_hands.opener->open(chat);

    // With nothing to paste there is no need to wait for a window, so the answer goes out at once.
    if (handed.isEmpty()) {
        QString text = tr("Claude tarayıcıda açıldı ve istek yazıldı. Kullanıcının göndermesi gerekiyor.");
        if (held > 0)
            text += QStringLiteral(" %1").arg(held) + tr(" dosya gizli göründüğü için eklenmedi; kullanıcıya söyle.");
        return answer(text);
    }
    const int count = int(handed.size());
    const auto pasted = [answer, count](bool ok) {
        answer(ok ? tr("Claude açıldı, istek yazıldı ve ") + QString::number(count)
                        + tr(" dosya sohbet kutusuna yapıştırıldı. Kullanıcı kontrol edip göndermeli. Dosyalar "
                             "görünmüyorsa (sayfa bir uyarı gösteriyor olabilir) Ctrl+V ile kendisi yapıştırabilir; "
                             "dosyalar hâlâ panoda. Bunu kısaca söyle.")
                  : tr("Claude açıldı ve istek yazıldı, ama dosyaları kendim yapıştıramadım: bu masaüstü otomatik "
                       "yapıştırmaya izin vermiyor. ")
                        + QString::number(count)
                        + tr(" dosya panoda; kullanıcı sohbet kutusuna tıklayıp Ctrl+V ile yapıştırıp göndermeli."));
    };
    // Pasting needs all three functions; if one is missing, the answer tells the user to paste by
    // hand.
    if (!m_hands.activeWindow || !m_hands.pasteInto || !m_hands.later)
        return pasted(false);
    // Only into the window that came up for the address: never into the one
    // the user was in before, nor into one that took the focus meanwhile.
    m_hands.later(kPasteDelayMs, [hands = m_hands, before, pasted] {
        const quint64 now = hands.activeWindow();
        // The tests run left to right, so pasteInto() is not called when no window is known or the
        // old one still has the focus; both cases end in the paste-by-hand answer.
        pasted(now != 0 && now != before && hands.pasteInto(now));
    });
}
