// The one door to the chat engine: one request at a time, what goes out with
// it, and where the answer lands (the chat, a report page, the bubble), with
// the progress lines of the tools it ran.
#include "../ai/EngineFixture.h"

#include "base/Fold.h"
#include "base/UsageStats.h"
#include "chat/Ask.h"
#include "chat/Chat.h"
#include "chat/ToolProgress.h"
#include "documents/ReportPages.h"
#include "platform/Paths.h"
#include "privacy/Privacy.h"

#include "support/FakeOpener.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QSemaphore>
#include <QThreadPool>

// Runs the real request path against a fake provider: replies are queued first, then ask() sends,
// the brain calls tools if the reply wants them, and the answer ends up in the chat, on a report
// page or in the bubble. The fixture's lambdas stand for the rest of the program and record what
// reached them, so tests compare both what went out in the request body and what came back.
class AskPath : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The answers and progress lines are compared in Turkish, so the language is set before
        // Ask is built.
        raw(settings()).set(Lang::key, QStringLiteral("tr"));
        useClaude();
        ASSERT_TRUE(Paths::makePrivateDir(Paths::dataDir()));
        brain->tools = {textTool("dosya_oku"), textTool("dosya_yaz")};
        // `ask` does not exist yet here. The lambda reads it only when a tool runs, by which time
        // SetUp is done.
        brain->onActivity = [this](const QString& tool) { ask->toolRan(tool); };
        reports = std::make_unique<ReportPages>(
            ReportPages::Sources{.folder = Paths::dataDir() + "/Raporlar", .opener = opener.get()});
        ask = std::make_unique<Ask>(
            chat, *brain, settings(),
            Ask::Sources{.liveStatus = [] { return LiveStatus::Block{QStringLiteral("[DURUM]"), {}}; },
                         .systemPrompt = [] { return QStringLiteral("Sistem"); },
                         .attachments =
                             [this](const QList<QUrl>& files, std::function<void(const AttachmentPayload&)> done) {
                                 // Two ways of reading: later on workers, with the time limit, or
                                 // at once with `done` called before this returns. Both
                                 // `readLater` and `limitMs` are read at each request, so a test
                                 // can change them between two questions.
                                 if (readLater)
                                     AttachmentPayload::buildLater(files, privacy, ask.get(), std::move(done), limitMs);
                                 else
                                     done(AttachmentPayload::build(files, privacy));
                             },
                         .outside = [this](const QString& what) { outside << what; },
                         .openReport = [this](const QString& t, const QString& b) { return reports->open(t, b); }},
            Ask::Effects{.chatShown = [this] { return chatShown; },
                         .bubble = [this](const QString& text) { bubbles << text; }});
        ask->setTally({.usage = &usage});
    }

    // Asks and runs the loop until the chat is free again.
    void asked(const QString& text)
    {
        ask->ask(text);
        // When the chat is no longer busy the answer has been placed. The long limit only ends a
        // test that hangs.
        ASSERT_TRUE(waitFor([&] { return !chat.busy(); }, 60000));
    }
    // Queues one complete reply, so it must be called before the question it answers. "end_turn"
    // tells the engine that no tool call follows.
    void answers(const QString& text) { fake.queue(FakeProvider::message({FakeProvider::text(text)}, "end_turn")); }
    QStringList reportFiles() const
    {
        return QDir(Paths::dataDir() + "/Raporlar").entryList({"*.html"}, QDir::Files);
    }
    // Today's count for one key. A day or key that has no entry yet reads as 0.
    int counted(const QString& key) { return usage.days().value(UsageStats::dayText(QDateTime::currentDateTime())).value(key); }

    Chat chat{settings(), Chat::Setup{.ready = true, .attachmentsFolder = Paths::dataDir() + "/Ekler"}};
    Privacy privacy{&settings()};
    UsageStats usage{settings()};
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    std::unique_ptr<ReportPages> reports;
    // Declared after the chat, the usage counter and the report pages, so it is destroyed before
    // them.
    std::unique_ptr<Ask> ask;
    // Decides whether an answer also goes to the bubble: it does while this is false.
    bool chatShown = false;
    QStringList bubbles;
    QStringList outside;    // what the conversation was marked as holding
    bool readLater = false; // the files read on workers, as the program does
    int limitMs = AttachmentPayload::readLimitMs;
};

TEST_F(AskPath, OneRequestAtATimeAndTheAttachmentsWaitWhileBusy)
{
    FakeProvider::Reply held = FakeProvider::message({FakeProvider::text("Bitti.")}, "end_turn");
    // The reply stays back until release(), which keeps the chat busy for as long as the test
    // needs.
    held.hold = true;
    fake.queue(held);
    ask->ask(QStringLiteral("Merhaba"));
    ASSERT_TRUE(fake.waitForRequests(1));
    EXPECT_TRUE(chat.busy());
    const int sent = counted("mesaj");

    const QString file = home.write("Desktop/liste.txt", "süt");
    chat.attach({QUrl::fromLocalFile(file)});
    // Asked while busy, so it must leave no trace: no second request, the attachment still waiting
    // and the message count as it was.
    ask->ask(QStringLiteral("İkinci"));
    spin(200);
    EXPECT_EQ(fake.exchanges.size(), 1);
    EXPECT_EQ(chat.attachments().size(), 1);
    EXPECT_EQ(counted("mesaj"), sent);

    fake.release();
    ASSERT_TRUE(waitFor([&] { return !chat.busy(); }, 60000));
    EXPECT_EQ(chat.answer(), QStringLiteral("Bitti."));
    const QString user = last(messages(0)).value("content").toArray().last().toObject().value("text").toString();
    // The live status block goes in front of the user's words, with an empty line between them.
    EXPECT_EQ(user, QStringLiteral("[DURUM]\n\nMerhaba"));
    EXPECT_EQ(body(0).value("system").toArray().first().toObject().value("text").toString(), QStringLiteral("Sistem"));
}

TEST_F(AskPath, AnEmptyAnswerIsDoneAndLongAnswersOpenAPageUnlessTheyAskOrAToolMadeOne)
{
    answers(QString());
    asked(QStringLiteral("Sadece yap"));
    // An empty reply does not leave an empty bubble in the chat; a short "done" stands in for it.
    EXPECT_EQ(chat.answer(), QStringLiteral("Tamam."));
    EXPECT_EQ(settings().boolean(Ask::nameAskedKey, false), true);

    const QString heading = QStringLiteral("## Gezi planı:\n");
    // Builds an answer of exactly `length` characters. The heading has 15 and the end mark 1, so a
    // length of 901 takes 885 letters in between.
    const auto answerOf = [&](int length, QChar end) {
        return heading + QString(length - heading.size() - 1, u'a') + end;
    };
    struct Case {
        const char* name;
        QString answer;
        bool toolFirst;
        bool page;
    };
    // The limit is 900: an answer of that length stays in the chat, one character more opens a
    // page. A closing question mark keeps it in the chat, and so does a tool that has already made
    // an output.
    const QList<Case> cases{
        {"901 ending in a full stop", answerOf(901, u'.'), false, true},
        {"901 ending in a question", answerOf(901, u'?'), false, false},
        {"900 ending in a full stop", answerOf(900, u'.'), false, false},
        {"901 after an output tool", answerOf(901, u'.'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = reportFiles().size();
        opener->opened.clear();
        // This reply asks for the file writing tool. The engine runs it and sends a second
        // request, which the answer queued next serves.
        if (c.toolFirst)
            fake.queue(FakeProvider::message({FakeProvider::toolUse("t1", "dosya_yaz", {{"yol", "/tmp/x"}})}, "tool_use"));
        answers(c.answer);
        asked(QStringLiteral("Uzun anlat"));
        EXPECT_EQ(ask->outputMade(), c.toolFirst);
        EXPECT_EQ(reportFiles().size(), before + (c.page ? 1 : 0));
        EXPECT_EQ(opener->opened.size(), c.page ? 1 : 0);
        if (c.page) {
            EXPECT_TRUE(chat.answer().startsWith(QStringLiteral("Uzun oldu, sohbete sığdırmak yerine")));
            // The file is named after the answer's heading, without the "##" and the colon.
            EXPECT_TRUE(reportFiles().last().endsWith(QStringLiteral(" Gezi planı.html")));
        } else {
            EXPECT_EQ(chat.answer(), c.answer);
        }
    }
}

TEST_F(AskPath, TheBubbleShowsTheBeginningOnlyWhileTheChatPageIsHidden)
{
    // 110 characters are the most the bubble shows. The second answer has 111, so it is cut to the
    // first 110 and gets three dots.
    const QString exact(110, u'x');
    const QString longer = exact + u'y';
    answers(exact);
    asked(QStringLiteral("a"));
    answers(longer);
    asked(QStringLiteral("b"));
    EXPECT_EQ(bubbles, (QStringList{exact, exact + "..."}));

    chatShown = true;
    bool ran = false;
    ask->onAnswer = [&] { ran = true; };
    answers(QStringLiteral("Görüyorsun."));
    asked(QStringLiteral("c"));
    // onAnswer may come after the chat is free again, so it is waited for. It runs even though the
    // chat page is shown and the bubble stays silent.
    EXPECT_TRUE(waitFor([&] { return ran; }));
    EXPECT_EQ(bubbles.size(), 2);
}

TEST_F(AskPath, ToolsShowProgressLinesAndOneStepPerRun)
{
    fake.queue(FakeProvider::message({FakeProvider::toolUse("a", "dosya_oku", {{"yol", "1"}}),
                                      FakeProvider::toolUse("b", "dosya_oku", {{"yol", "2"}}),
                                      FakeProvider::toolUse("c", "dosya_oku", {{"yol", "3"}})},
                                     "tool_use"));
    answers(QStringLiteral("Okudum."));
    asked(QStringLiteral("Oku"));
    // Three runs of the same tool in a row leave one step, not three.
    EXPECT_EQ(chat.steps(), QStringList{QStringLiteral("Dosyayı okuyorum")});
    EXPECT_EQ(chat.status(), QString());
    EXPECT_FALSE(ask->outputMade());

    Chat other(settings(), {});
    // A tool without a line of its own gets the general one. The status ends in dots; the step
    // kept in the list does not.
    ToolProgress::show(other, QStringLiteral("hatirla"));
    EXPECT_EQ(other.status(), QStringLiteral("Çalışıyorum..."));
    EXPECT_EQ(other.steps(), QStringList{QStringLiteral("Çalışıyorum")});
    raw(settings()).set(Lang::key, QStringLiteral("en"));
    const QStringList tools{"masaustunu_listele", "karni_listele", "dosyalara_bak", "rapor_ac", "buluta_kopyala",
                            "masaustunden_ye", "tukur", "yeniden_adlandir", "komut_calistir", "klasoru_listele",
                            "dosya_oku", "dosya_yaz"};
    for (const QString& tool : tools)
        ToolProgress::show(other, tool);
    // The list is limited and drops its oldest entries: the "Çalışıyorum" step from before is
    // gone, and the first of these tools now leads.
    EXPECT_EQ(other.steps().size(), ToolProgress::kMaxSteps);
    EXPECT_EQ(other.steps().first(), QStringLiteral("Looking at the desktop"));
    EXPECT_EQ(other.steps().last(), QStringLiteral("Writing a file"));
}

TEST_F(AskPath, SlidesGetTheirNoteAndTagAndAQuestionMakesTheNextAPresentationToo)
{
    answers(QStringLiteral("Kime sunacaksın?"));
    asked(QStringLiteral("Sunum hazırla"));
    EXPECT_EQ(brain->feature, QStringLiteral("sunum"));
    // The engine answered with a question, so the next message will be the user's reply to it and
    // still belongs to the presentation.
    EXPECT_TRUE(ask->slideFollowUp());
    const QString first = last(messages(0)).value("content").toArray().last().toObject().value("text").toString();
    EXPECT_TRUE(first.contains("(tur=pptx, uygulama=varsayilan)"));
    EXPECT_TRUE(first.contains("TEK kısa mesajla sor"));

    answers(QStringLiteral("Tamamdır."));
    asked(QStringLiteral("Sınıfa, 5 dk"));
    EXPECT_EQ(brain->feature, QStringLiteral("sunum"));
    const QString second = last(messages(1)).value("content").toArray().last().toObject().value("text").toString();
    // The reply itself says nothing of slides, yet it gets the note after an empty line. It is not
    // told to ask again, and as this answer is no question, the follow-up ends here.
    EXPECT_TRUE(second.contains("Sınıfa, 5 dk\n\n(Nomlet notu: Bu bir sunum isteği."));
    EXPECT_FALSE(second.contains("TEK kısa mesajla sor"));
    EXPECT_FALSE(ask->slideFollowUp());

    // The words are matched on folded text, so capitals and Turkish letters do not matter. This
    // request already names its audience and length, so no question is needed first; the kind and
    // the app are taken from its words.
    const QString folded = fold(QStringLiteral("Sınıf için 10 DAKİKALIK Keynote sunumu, WEB'de göster"));
    EXPECT_FALSE(Ask::asksFirst(folded, false, false));
    EXPECT_TRUE(Ask::presentationNote(folded, false).contains("(tur=web, uygulama=keynote)"));

    QList<Mode> modes{{"A", "Kendi", "Özel iş yap", std::nullopt}, {"B", "Rapor", "Rapor yaz", QStringLiteral("report")}};
    // The order of the rules: a finance summary wins over a mode, and a mode wins over attached
    // files. A mode with an id gives its tag from that id; one without is tagged "ozel". Plain
    // chat differs only by whether files came along.
    EXPECT_EQ(Ask::featureTag("Finans özeti: Özel iş yap", false, true, modes), "finans");
    EXPECT_EQ(Ask::featureTag("Özel iş yap", false, true, modes), "mod:ozel");
    EXPECT_EQ(Ask::featureTag("Rapor yaz", true, false, modes), "mod:report");
    EXPECT_EQ(Ask::featureTag("selam", true, false, modes), "sohbet+dosya");
    EXPECT_EQ(Ask::featureTag("selam", false, false, modes), "sohbet");
}

TEST_F(AskPath, FailuresReadAsTheUserShouldSeeThem)
{
    using F = Brain::Failure;
    using P = Brain::Provider;
    struct Case {
        F failure;
        P provider;
        QString text;
    };
    // Known failures are put into words that tell the user what to do, and unknown ones would be
    // passed on. A stop by the user arrives as an API failure too, but reads as a plain reply,
    // without "Olmadı".
    const QList<Case> cases{
        {F::noKey(), P::claude, "Olmadı: Yapay zekâ ayarları eksik."},
        {F::network("zaman aşımı"), P::zumbak, "Bağlantı kurulamadı: zaman aşımı"},
        {F::api("Durdurdum."), P::claude, "Durdurdum. Yarım kalan bir şey varsa söyle, bakarım."},
        {F::api("Your credit balance is too low"), P::claude,
         "Anthropic hesabındaki kredi bitti. console.anthropic.com adresinde Plans & Billing bölümünden kredi yükle; "
         "yükleyince hemen çalışmaya devam ederim. Ayarlar'dan Ekonomik modeli seçersen kredi çok daha uzun gider."},
        {F::api("header anthropic-workspace-id missing"), P::zumbak,
         "Olmadı: API anahtarın bir çalışma alanına (workspace) bağlı değil. Ayarlar'a girip Workspace ID kutusuna "
         "çalışma alanının kimliğini yaz ya da Anthropic Console'da bir çalışma alanı seçerek yeni bir anahtar oluştur."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask::failureText(c.failure, c.provider), c.text);

    // The engine with no key: the chat is no longer ready and says so.
    keys.clear();
    // The missing key is noticed before anything is sent, so the fake provider sees no request at
    // all.
    asked(QStringLiteral("Merhaba"));
    EXPECT_EQ(chat.answer(), QStringLiteral("Olmadı: Yapay zekâ ayarları eksik."));
    EXPECT_FALSE(chat.ready());
    EXPECT_TRUE(fake.exchanges.isEmpty());
}

TEST_F(AskPath, TheReportTitleComesFromTheFirstLineThatSaysSomething)
{
    // Empty lines are skipped, and the heading marks and the colon are stripped.
    EXPECT_EQ(Ask::reportTitle("\n  \n## Özet:\nmetin"), QStringLiteral("Özet"));
    // 69 characters still make a title, 70 do not. A line that is too long is not shortened; the
    // general title is used instead.
    EXPECT_EQ(Ask::reportTitle(QString(70, u'a') + "\nmetin"), QStringLiteral("Nomlet'in cevabı"));
    EXPECT_EQ(Ask::reportTitle(QString(69, u'a')), QString(69, u'a'));
    // The first line with characters in it decides. When only marks are in it, the general title
    // is used and the next line is not tried.
    EXPECT_EQ(Ask::reportTitle("**::**\nmetin"), QStringLiteral("Nomlet'in cevabı"));
}

// The files of a message are read on workers while the loop goes on: a file
// too large to read is named in the progress and goes as such; files whose
// reading is not done within the limit go as taking too long; a stop while
// reading sends nothing. Attachments and a request's outside part mark the
// conversation once the engine has it.
TEST_F(AskPath, AttachmentsAreReadOnWorkersWithinTheirBounds)
{
    readLater = true;
    const QString list = home.write("Desktop/liste.txt", "süt, ekmek");
    writeFileOfSize(home.desktop() + "/kitap.pdf", 3'000'000'000);
    FakeProvider::Reply held = FakeProvider::message({FakeProvider::text("Baktım.")}, "end_turn");
    // Held back so that the steps and the request body can be examined while the chat is still
    // busy with this answer.
    held.hold = true;
    fake.queue(held);
    chat.attach({QUrl::fromLocalFile(home.desktop() + "/kitap.pdf"), QUrl::fromLocalFile(list)});
    ask->ask(QStringLiteral("Bunlara bak"), QStringLiteral("İndirilenler'e gelen dosya: kitap.pdf"));
    ASSERT_TRUE(fake.waitForRequests(1));
    EXPECT_EQ(chat.steps(), QStringList{"kitap.pdf çok büyük, içini okumadım."});
    const QString user = last(messages(0)).value("content").toArray().last().toObject().value("text").toString();
    // A file that was not read is still named, with its path and the reason, so the engine knows
    // that it exists.
    EXPECT_TRUE(user.contains("- kitap.pdf (yol: " + home.desktop() + "/kitap.pdf): çok büyük (")) << user.toStdString();
    EXPECT_TRUE(user.contains("içeriği:\n\"\"\"\nsüt, ekmek\n\"\"\"")) << user.toStdString();
    // The attachments come first as one entry, including the file that was too large, and the
    // request's own outside part follows.
    EXPECT_EQ(outside, (QStringList{"eklenen dosyalar: kitap.pdf, liste.txt", "İndirilenler'e gelen dosya: kitap.pdf"}));
    fake.release();
    ASSERT_TRUE(waitFor([&] { return !chat.busy(); }, 60000));
    EXPECT_EQ(chat.answer(), QStringLiteral("Baktım."));

    // Every worker held up: the limit passes while the loop runs on.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    // With one worker, and that one blocked by the semaphore, the reading is queued but cannot
    // start. The limit of 100 then surely passes before the file is read.
    pool.setMaxThreadCount(1);
    QSemaphore stuck;
    pool.start([&stuck] { stuck.acquire(); });
    limitMs = 100;
    answers(QStringLiteral("Tamam."));
    chat.attach({QUrl::fromLocalFile(list)});
    ask->ask(QStringLiteral("Yine bak"));
    EXPECT_TRUE(chat.busy());
    EXPECT_EQ(chat.status(), QStringLiteral("Ekleri okuyorum..."));
    // The answer arrives although the worker is still blocked, so the request did not wait for the
    // reading to end.
    ASSERT_TRUE(waitFor([&] { return !chat.busy(); }, 60000));
    const QString late = last(messages(1)).value("content").toArray().last().toObject().value("text").toString();
    EXPECT_TRUE(late.contains("- liste.txt (yol: " + list + "): okuması çok uzun sürdü, içini okumadım;"))
        << late.toStdString();

    // Stopped while reading: nothing goes out, then or when the reading ends.
    limitMs = AttachmentPayload::readLimitMs;
    chat.attach({QUrl::fromLocalFile(list)});
    ask->ask(QStringLiteral("Bir daha"));
    ASSERT_TRUE(chat.busy());
    ask->stop();
    EXPECT_FALSE(chat.busy());
    EXPECT_TRUE(chat.answer().startsWith(QStringLiteral("Durdurdum.")));
    // Now the readings that were queued can run to their end. The pool is drained before going on,
    // because the blocked task refers to the semaphore on this stack.
    stuck.release();
    pool.waitForDone();
    // The pool is shared by the whole process, so later tests need its size back.
    pool.setMaxThreadCount(threads);
    spin(100);
    // Two requests in all, from the first two questions. The late result of the stopped one
    // neither sends a third nor makes the chat busy again.
    EXPECT_EQ(fake.exchanges.size(), 2);
    EXPECT_FALSE(chat.busy());
}
