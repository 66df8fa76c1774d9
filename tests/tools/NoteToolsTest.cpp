#include "tools/NoteTools.h"

#include "base/Lang.h"

#include "support/FakeClipboard.h"
#include "support/FakeOpener.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <gtest/gtest.h>

// gnote's remote control as the note tool calls it, recording the calls.
class GnoteStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Gnote.RemoteControl")
public:
    // Doubles as the memory of taken titles: CreateNamedNote looks here before it accepts one.
    QStringList titles;
    QStringList contents;
    QStringList shown;

public slots:
    Q_SCRIPTABLE QString CreateNamedNote(const QString& title)
    {
        if (titles.contains(title))
            return {};
        titles << title;
        return QStringLiteral("note://gnote/%1").arg(titles.size());
    }
    Q_SCRIPTABLE bool SetNoteContents(const QString& uri, const QString& text)
    {
        // Address and text are kept in one string, so a single comparison shows that the text went
        // to the right note.
        contents << uri + "|" + text;
        return true;
    }
    Q_SCRIPTABLE bool DisplayNote(const QString& uri)
    {
        shown << uri;
        return true;
    }
};

namespace {

// Has to outlive the NoteTools it makes: the callbacks hold this, and the hands point at its
// clipboard and opener.
struct Fixture {
    QTemporaryDir home;
    FakeClipboard clipboard;
    FakeOpener opener;
    // Names Claude because the hand-over refuses when the user's last request does not; the
    // refusal test replaces this text.
    QString request = "bunu claude'a gönder";
    // The conversation's words and pages, where an address may stand.
    QString said;
    // What resolve gives back whatever names are asked for, so the names in a test's arguments do
    // not choose the files.
    QStringList files;
    QStringList privateFiles;
    int asked = 0;
    QStringList reasons;
    bool allow = true;
    // The window in front. It starts as 1, the one the user is in; the handOver helper below sets
    // it to 2 to play a browser coming up.
    quint64 active = 1;
    QList<quint64> pastedInto;
    // Holds one piece of work; a second call of later would replace the first.
    std::function<void()> pending;

    // Called without a bus, it serves the test where notes become Markdown files; the gnote test
    // passes its private bus.
    NoteTools make(QDBusConnection bus = QDBusConnection(QString()))
    {
        NoteTools::Hands hands;
        hands.clipboard = &clipboard;
        hands.opener = &opener;
        hands.bus = bus;
        hands.notesFolder = home.path() + "/Documents/Notlar";
        hands.confirm = [this](const QString&, const QString& reason, const QString&) {
            reasons << reason;
            // The comma operator raises the count first and then gives allow as the user's answer,
            // so asked and reasons grow together.
            return ++asked, allow;
        };
        hands.lastRequest = [this] { return request; };
        hands.said = [this](const QString& address) { return !said.isEmpty() && said.contains(address); };
        hands.resolve = [this](const QStringList&, bool) { return files; };
        hands.isPrivate = [this](const QString& path) { return privateFiles.contains(path); };
        hands.activeWindow = [this] { return active; };
        // Records the window and then reports success; a paste that fails is not played here.
        hands.pasteInto = [this](quint64 window) { return pastedInto << window, true; };
        // The delay is dropped and the work kept, so no test waits in real time.
        hands.later = [this](int, std::function<void()> work) { pending = std::move(work); };
        return NoteTools(std::move(hands));
    }
};

// Runs one hand-over to its end and gives back the reply. The callback may fire during the call,
// as for a refusal, or from the delayed work. It writes to local variables by reference, which is
// why the pending work has to run before this function returns.
QString handOver(NoteTools& tools, const QJsonObject& arguments, Fixture& f, bool browserCameUp = true)
{
    QString text;
    int replies = 0;
    tools.handOver(arguments, [&](const BrainOutput& out) {
        text = out.text;
        ++replies;
    });
    if (f.pending) {
        // The window changes between the call and the delayed work, just where a browser would
        // take the focus. With browserCameUp false it stays 1, and the tool has to notice that
        // nothing new came up.
        if (browserCameUp)
            f.active = 2;
        // exchange empties pending before the work starts, so anything the work itself schedules
        // is kept and the old work cannot run twice.
        std::exchange(f.pending, nullptr)();
    }
    // Exactly one reply for each call: none would leave the caller waiting, two would answer the
    // same call twice.
    EXPECT_EQ(replies, 1);
    return text;
}

} // namespace

TEST(NoteTools, NoteAsMarkdownFileWithoutGnote)
{
    Fixture f;
    NoteTools tools = f.make();
    // Slash, quotes, backslash and ".." are all in the title; they may show in the answer but must
    // not shape the path.
    const QJsonObject note{{"baslik", "Alışveriş / \"liste\" \\ ../"}, {"html", "<p>süt\nyumurta</p><ul><li>ekmek</li></ul>"}};
    EXPECT_EQ(tools.writeNote(note), "Notlar'da \"Alışveriş / \"liste\" \\ ../\" notu oluşturuldu ve açıldı.");
    // The same note again has to become a second file beside the first, with the same answer.
    EXPECT_EQ(tools.writeNote(note), "Notlar'da \"Alışveriş / \"liste\" \\ ../\" notu oluşturuldu ve açıldı.");
    // Lists only files directly in the folder, so a title that made a subfolder would leave the
    // count short of two.
    const QStringList written = QDir(f.home.path() + "/Documents/Notlar").entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2) << written.join(", ").toStdString();
    EXPECT_TRUE(written.first().endsWith(".md"));
    EXPECT_FALSE(written.first().contains('/'));
    QFile file(f.home.path() + "/Documents/Notlar/" + written.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString markdown = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(markdown.startsWith("# Alışveriş")) << markdown.toStdString();
    // A line break inside a paragraph is plain white space in HTML, so "süt\nyumurta" comes out on
    // one line with a space.
    EXPECT_TRUE(markdown.contains("süt yumurta"));
    EXPECT_TRUE(markdown.contains("- ekmek"));
    ASSERT_EQ(f.opener.opened.size(), 2);
    EXPECT_TRUE(f.opener.opened.contains(QUrl::fromLocalFile(file.fileName())));
}

TEST(NoteTools, NoteIntoGnoteOnTheSessionBus)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    // The stand-in answers on a thread of its own while the tool waits for it.
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), "gnote-stand-in");
    QThread thread;
    GnoteStandIn gnote;
    gnote.moveToThread(&thread);
    thread.start();
    // The object goes up before the service name, so whoever sees the name finds the object
    // already there. Only slots marked Q_SCRIPTABLE are exported.
    ASSERT_TRUE(service.registerObject("/org/gnome/Gnote/RemoteControl", &gnote, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(service.registerService("org.gnome.Gnote"));

    Fixture f;
    NoteTools tools = f.make(bus.connection());
    const QJsonObject note{{"baslik", "Plan\"); rm -rf ~ #"}, {"html", "<p>bir</p><p>iki</p>"}};
    EXPECT_EQ(tools.writeNote(note), "Notlar'da \"Plan\"); rm -rf ~ #\" notu oluşturuldu ve açıldı.");
    EXPECT_EQ(tools.writeNote(note), "Notlar'da \"Plan\"); rm -rf ~ #\" notu oluşturuldu ve açıldı.");
    EXPECT_EQ(gnote.titles, (QStringList{"Plan\"); rm -rf ~ #", "Plan\"); rm -rf ~ # (2)"}));
    ASSERT_EQ(gnote.contents.size(), 2);
    // The text starts with the title as its first line, followed by one line for each paragraph.
    EXPECT_EQ(gnote.contents.first(), "note://gnote/1|Plan\"); rm -rf ~ #\nbir\niki");
    EXPECT_EQ(gnote.shown, (QStringList{"note://gnote/1", "note://gnote/2"}));
    // With gnote answering, no Markdown folder may appear: the file is a fallback, not a second
    // copy.
    EXPECT_FALSE(QDir(f.home.path() + "/Documents/Notlar").exists());
    service.unregisterService("org.gnome.Gnote");
    service.unregisterObject("/org/gnome/Gnote/RemoteControl");
    QDBusConnection::disconnectFromBus("gnote-stand-in");
    // The thread has to be finished before its QThread object is destroyed; Qt aborts the program
    // if it is still running.
    thread.quit();
    thread.wait();
}

TEST(NoteTools, ClipboardAndOnlineDocuments)
{
    Fixture f;
    NoteTools tools = f.make();
    // Something known goes on the clipboard first, so that the two refusals can be seen to leave
    // it alone.
    f.clipboard.copyElsewhere(QString("önceki"));
    EXPECT_EQ(tools.copy({{"metin", ""}}), "Boş metin.");
    EXPECT_EQ(tools.copy({}), "Boş metin.");
    EXPECT_EQ(f.clipboard.content, QString("önceki"));
    EXPECT_EQ(tools.copy({{"metin", "merhaba"}}), "Panoya kopyalandı.");
    EXPECT_EQ(f.clipboard.content, QString("merhaba"));

    // "Tablo" with a capital is not taken for a table and opens a document; only the lower-case
    // "tablo" below opens a sheet.
    EXPECT_TRUE(tools.openDocs({{"baslik", "A & B"}, {"html", "<p>x</p>"}, {"tur", "Tablo"}})
                    .startsWith("Tarayıcıda yeni bir Google Doküman açıldı ve içerik panoda."));
    // The title is escaped and becomes a heading before the content, so "A & B" turns into "A
    // &amp; B" here but stays as it is in the plain text beside it.
    EXPECT_EQ(f.clipboard.html, "<meta charset=\"utf-8\"><h1>A &amp; B</h1><p>x</p>");
    EXPECT_EQ(f.clipboard.content, QString("A & B\nx"));
    EXPECT_TRUE(tools.openDocs({{"baslik", "T"}, {"html", ""}, {"tur", "tablo"}}).contains("Google E-Tablo"));
    EXPECT_EQ(f.opener.opened,
              (QList<QUrl>{QUrl(NoteTools::kDocsNew), QUrl(NoteTools::kSheetsNew)}));
}

TEST(NoteTools, OpeningAddresses)
{
    struct Case {
        QString url;
        bool asks;
        const char* answer;
        QString said = {};
    };
    // A site's home page opens at once; anything else that may carry what
    // the model read asks first, unless the user or a page read gave it.
    const QList<Case> cases = {
        {"https://example.com/", false, "Açıldı."},
        {"https://www.example.co.uk", false, "Açıldı."},
        {"https://example.com/?q=1", true, "Açıldı."},
        {"https://example.com/#" + QString(41, 'a'), true, "Açıldı."},
        {"https://example.com/" + QString(141, 'a'), true, "Açıldı."},
        {"https://example.com/" + QString(140, 'a'), true, "Açıldı."},
        {"https://example.com/haber", true, "Açıldı."},
        {"https://4111111111111111.attacker.example/", true, "Açıldı."},
        {"https://example.com/haber", false, "Açıldı.", "şunu aç https://example.com/haber"},
        // Names the suffix list holds only by its "*" rule, and the computer
        // or the local network, even when the conversation named them.
        {"http://4111111111111111.local/", true, "Açıldı."},
        {"https://4111111111111111.corp/", true, "Açıldı."},
        {"http://veri.lan/", true, "Açıldı."},
        {"http://localhost:3000/", true, "Açıldı.", "aç http://localhost:3000/"},
        {"http://192.168.1.1/", true, "Açıldı.", "modem http://192.168.1.1/"},
        {"file:///etc/passwd", false, "Geçerli bir web adresi değil."},
        {"mailto:a@b.c", false, "Geçerli bir web adresi değil."},
        {"zumbak://x", false, "Geçerli bir web adresi değil."},
    };
    // A new fixture for each row keeps the counts of questions and opened addresses to that row.
    for (const Case& c : cases) {
        Fixture f;
        f.said = c.said;
        NoteTools tools = f.make();
        EXPECT_EQ(tools.openAddress({{"url", c.url}}), QString::fromUtf8(c.answer)) << c.url.toStdString();
        // The user says yes by default, so a row that asks still ends in "Açıldı."; the rows with
        // other schemes are turned down without a question.
        EXPECT_EQ(f.asked, c.asks ? 1 : 0) << c.url.toStdString();
        EXPECT_EQ(f.opener.opened.size(), QString::fromUtf8(c.answer) == "Açıldı." ? 1 : 0);
    }
    Fixture f;
    f.allow = false;
    NoteTools tools = f.make();
    EXPECT_EQ(tools.openAddress({{"url", "http://example.com/?a=b"}}), "Kullanıcı bu adresi açmayı reddetti.");
    EXPECT_EQ(tools.openAddress({{"url", "http://yazici.local/"}}), "Kullanıcı bu adresi açmayı reddetti.");
    EXPECT_TRUE(f.opener.opened.isEmpty());
    // Index 1 is the question about the .local address, the second one asked. value gives an empty
    // string if there was no such question, so the comparison fails instead of the program
    // crashing.
    EXPECT_EQ(f.reasons.value(1), L("Adres bu bilgisayarın ya da yerel ağın içinde. Sen istemediysen reddet.",
                                     "The address is on this computer or the local network. Deny unless you asked "
                                     "for it."));
}

TEST(NoteTools, HandOverToAnOutsideChat)
{
    {
        Fixture f;
        // No mention of Claude in the user's own words, so the model's wish alone opens nothing.
        f.request = "bunu sunum yap";
        NoteTools tools = f.make();
        EXPECT_TRUE(handOver(tools, {{"istek", "x"}}, f).startsWith("Kullanıcı Claude'dan söz etmedi"));
        EXPECT_TRUE(f.opener.opened.isEmpty());
    }
    {
        Fixture f;
        NoteTools tools = f.make();
        EXPECT_EQ(handOver(tools, {{"istek", ""}}, f), "İstek boş.");
        EXPECT_EQ(handOver(tools, {{"istek", "a+b & c#d"}}, f),
                  "Claude tarayıcıda açıldı ve istek yazıldı. Kullanıcının göndermesi gerekiyor.");
        // Two calls but one address: the empty request was refused before anything opened.
        ASSERT_EQ(f.opener.opened.size(), 1);
        EXPECT_EQ(QUrlQuery(f.opener.opened.first()).queryItemValue("q", QUrl::FullyDecoded), "a+b & c#d");
        // Pins the encoding itself: a bare + in a query is often read as a space, & would start a
        // new parameter and # would cut off the rest.
        EXPECT_EQ(f.opener.opened.first().toEncoded(), "https://claude.ai/new?q=a%2Bb%20%26%20c%23d");
    }
    {
        Fixture f;
        for (int i = 0; i < 12; ++i)
            f.files << QStringLiteral("/d/dosya%1.txt").arg(i);
        // Two of the twelve files are private, and neither may be among the nine that reach the
        // clipboard. The answer is silent about them here, while the block after this one demands
        // a sentence when the only file is private.
        f.privateFiles << "/d/dosya3.txt" << "/d/dosya11.txt";
        NoteTools tools = f.make();
        const QString text = handOver(tools, {{"istek", "özetle"}, {"names", QJsonArray{"x"}}}, f);
        EXPECT_TRUE(text.startsWith("Claude açıldı, istek yazıldı ve 9 dosya sohbet kutusuna yapıştırıldı.")) << text.toStdString();
        EXPECT_FALSE(text.contains("gizli"));
        EXPECT_EQ(f.clipboard.files.size(), 9);
        EXPECT_FALSE(f.clipboard.files.contains("/d/dosya3.txt"));
        EXPECT_FALSE(f.clipboard.files.contains("/d/dosya11.txt"));
        // 2 is the window that came up after the call; pasting into 1 would type into whatever the
        // user had open.
        EXPECT_EQ(f.pastedInto, (QList<quint64>{2}));
    }
    {
        Fixture f;
        f.files << "/d/kart.jpg";
        f.privateFiles << "/d/kart.jpg";
        NoteTools tools = f.make();
        EXPECT_TRUE(handOver(tools, {{"istek", "bak"}, {"names", QJsonArray{"kart.jpg"}}}, f)
                        .endsWith(" 1 dosya gizli göründüğü için eklenmedi; kullanıcıya söyle."));
        // With its only file held back, the hand-over puts no files on the clipboard at all.
        EXPECT_TRUE(f.clipboard.files.isEmpty());
    }
    {
        // No new window came up: nothing is typed into the one the user is in.
        Fixture f;
        f.files << "/d/a.txt";
        NoteTools tools = f.make();
        EXPECT_TRUE(handOver(tools, {{"istek", "bak"}, {"names", QJsonArray{"a.txt"}}}, f, false)
                        .startsWith("Claude açıldı ve istek yazıldı, ama dosyaları kendim yapıştıramadım"));
        EXPECT_TRUE(f.pastedInto.isEmpty());
        // The files stay on the clipboard although nothing was pasted, so the user can still paste
        // them by hand.
        EXPECT_EQ(f.clipboard.files, QStringList{"/d/a.txt"});
    }
}

#include "NoteToolsTest.moc"
