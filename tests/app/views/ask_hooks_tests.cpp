// What waits for the AI in the running program, through the real composition
// root and a fake provider on loopback: a due scheduled job, a finished
// download handed over, a screenshot burst named by the background engine,
// the morning brief, and a question typed in the chat whose tool round trip
// ends in a long answer opened as a report page. With the AI switch off
// nothing is ever sent.

#include "support/WidgetTestMain.h"

#include "ai/Brain.h"
#include "app/AppDelegate.h"
#include "desk/DeskKeys.h"
#include "desk/ScreenshotWatcher.h"
#include "desk/views/DeskModule.h"
#include "belly/Store.h"
#include "chat/Chat.h"
#include "daily/DailyKeys.h"
#include "daily/Jobs.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "platform/ScreenshotFolder.h"
#include "documents/Photos.h"
#include "documents/ReportPages.h"

#include "support/ChattingApp.h"
#include "documents/EngineHelper.h"
#include "support/SettingsTestDoor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QProcess>
#include <QUrlQuery>

using namespace widgettest;

namespace {

class AskHooks : public ChattingApp {
protected:
    void adjust(AppDelegate::Parts& parts) override
    {
        parts.desktop.screenshots = std::make_shared<XdgScreenshotFolder>(QString(), &Defaults::standard());
    }
};

using AskHooksEitherWay = WithAISwitch<AskHooks>;

} // namespace

TEST_P(AskHooksEitherWay, ADueJobSendsOneRequestAndRunsOncePerDay)
{
    Jobs::store(Defaults::standard(), {Job{"Gün", "Günümü özetle.", 9, 0, std::nullopt, std::nullopt}});
    start();
    timers->advance(60000);
    ASSERT_EQ(requests(ai() ? 1 : 0), ai() ? 1 : 0);
    if (ai()) {
        EXPECT_TRUE(userText(fake.exchanges[0]).contains("Günümü özetle.")) << userText(fake.exchanges[0]).toStdString();
        EXPECT_EQ(chat().answer(), "Tamam.");
    }
    for (int i = 0; i < 3; ++i)
        timers->advance(60000);
    EXPECT_EQ(requests(ai() ? 1 : 0, 300), ai() ? 1 : 0);
}

TEST_P(AskHooksEitherWay, AFinishedDownloadIsHandedOverOnce)
{
    raw(Defaults::standard()).set(DeskKeys::downloadsKey, true);
    start();
    QDir().mkpath(home.downloads());
    home.write("Downloads/fatura.pdf", "%PDF-1.4 fatura");
    timers->advance(4000);
    timers->advance(4000);
    Bubble& bubble = delegate->bubble();
    ASSERT_TRUE(bubble.shown());
    EXPECT_TRUE(bubble.text().contains("fatura.pdf")) << bubble.text().toStdString();
    click(bubble);
    ASSERT_EQ(requests(ai() ? 1 : 0), ai() ? 1 : 0);
    if (ai()) {
        EXPECT_TRUE(userText(fake.exchanges[0])
                        .contains("İndirilenler klasörüne yeni bir dosya geldi:\n<dosya-adlari>\n\"~/Downloads/fatura.pdf\"\n"));
    }
    // The file stays known: later checks neither offer nor send it again.
    for (int i = 0; i < 4; ++i)
        timers->advance(4000);
    EXPECT_EQ(requests(ai() ? 1 : 0, 300), ai() ? 1 : 0);
}

TEST_P(AskHooksEitherWay, AScreenshotBurstAsksTheBackgroundEngineForNames)
{
    raw(Defaults::standard()).set("otomatikAd", true);
    prompter->answers = {1}; // no PDF
    const QString shots = home.pictures() + "/Screenshots";
    QDir().mkpath(shots);
    start();
    for (int n = 1; n <= 5; ++n) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(n * 60, 200, 200));
        ASSERT_TRUE(image.save(shots + QString("/Screenshot From 2026-03-0%1 10-00-00.png").arg(n), "PNG"));
    }
    timers->advance(ScreenshotWatcher::kPollMs);
    timers->advance(ScreenshotWatcher::kRecheckMs);
    timers->advance(300);
    delegate->store().settle();
    ASSERT_EQ(delegate->store().files().size(), 5);
    timers->advance(2200);
    ASSERT_EQ(requests(ai() ? 1 : 0), ai() ? 1 : 0);
    if (ai()) {
        EXPECT_EQ(fake.exchanges[0].header("x-nomlet-feature"), QByteArray("ekran-adi"));
        // The background engine's request, not the chat's.
        EXPECT_EQ(delegate->brain().history().size(), 0);
        EXPECT_FALSE(chat().busy());
    }
}

TEST_P(AskHooksEitherWay, TheMorningBriefIsAskedOnceInItsWindow)
{
    raw(Defaults::standard()).set(DailyKeys::morningKey, true);
    at(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    start();
    timers->advance(600000);
    ASSERT_EQ(requests(ai() ? 1 : 0), ai() ? 1 : 0);
    if (ai()) {
        EXPECT_TRUE(userText(fake.exchanges[0]).endsWith("Bugünün önemli piyasa ve ekonomi haberlerini özetle. Sonra "
                                                         "izleme listemdeki her şirket için son günlerde ne olduğunu "
                                                         "ayrı ayrı anlat."));
    }
    timers->advance(600000);
    EXPECT_EQ(requests(ai() ? 1 : 0, 300), ai() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AI, AskHooksEitherWay, ::testing::Bool(), aiSwitchName);

// A question typed in the chat: the tool's progress line, then a long answer
// opened as a page in the reports folder instead of filling the chat.
TEST_F(AskHooks, ALongAnswerAfterAToolOpensAReportPage)
{
    options.ai = true;
    start();
    fake.queue(FakeProvider::message({FakeProvider::toolUse("t1", "karni_listele")}, "tool_use"));
    const QString answer = "# Karnındakiler\n" + QString(950, u'a') + ".";
    fake.queue(FakeProvider::message({FakeProvider::text(answer)}, "end_turn"));
    chat().send("Karnında ne var, uzun uzun anlat.");
    ASSERT_EQ(requests(2), 2);
    EXPECT_EQ(chat().steps(), QStringList{"Checking my belly"});
    EXPECT_TRUE(chat().answer().startsWith("It's long, so I opened it as a tidy page")) << chat().answer().toStdString();
    const QStringList pages = QDir(Paths::dataDir() + "/Raporlar").entryList({"*.html"}, QDir::Files);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], "2026-03-02 09.00.30 Karnındakiler.html");
    ASSERT_FALSE(opener->opened.isEmpty());
    EXPECT_EQ(opener->opened.last().toLocalFile(), Paths::dataDir() + "/Raporlar/" + pages[0]);
}

// The model's report tool writes its page through the chat's report pages:
// the stock photo its body asks for is found through the program's own
// service and fetched from the photo host, a placeholder without a photo goes,
// and the page lands in the reports folder, opened, with the tool's answer
// saying so. Laid out by the web engine, the page shows the photo and its
// credit without one request leaving it.
TEST_F(AskHooks, TheReportToolWritesAPageWithItsStockPhoto)
{
    options.ai = true;
    FakeProvider host;
    ASSERT_TRUE(Photos::allowLoopbackForTests(quint16(host.url("/").port())));
    // Wide, so that the photo and its credit fit the one printed page.
    QImage photo(1600, 400, QImage::Format_RGB32);
    photo.fill(QColor(30, 160, 90));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && photo.save(&buffer, "JPEG"));
    host.fallback = [&](const FakeProvider::Exchange&) { return FakeProvider::raw(200, jpeg, "image/jpeg"); };
    // The searches go to the same service as the conversation.
    fake.fallback = [&](const FakeProvider::Exchange& e) {
        if (e.path != "/v1/photos")
            return FakeProvider::message({FakeProvider::text("Açtım.")}, "end_turn");
        QJsonArray photos;
        if (QUrlQuery(e.query).queryItemValue("q", QUrl::FullyDecoded) == "istanbul bosphorus")
            photos.append(QJsonObject{{"src", host.base() + "/b.jpg"}, {"source", "Pixabay"}, {"by", "Ada"}});
        return FakeProvider::json({{"photos", photos}});
    };
    start();
    fake.queue(FakeProvider::message(
        {FakeProvider::toolUse("t1", "rapor_ac",
                               {{"baslik", "Haftalık plan"},
                                {"html", "<h1>Plan</h1><img src=\"foto:Istanbul Bosphorus\"><p>Pazartesi</p>"
                                         "<img src='foto:no such thing'>"}})},
        "tool_use"));
    chat().send("Haftalık planımı web sayfası olarak hazırla.");
    ASSERT_EQ(requests(4), 4); // the question, two searches, the tool's result
    Photos::allowLoopbackForTests(0);
    EXPECT_EQ(host.exchanges.size(), 1);
    const QStringList pages = QDir(Paths::dataDir() + "/Raporlar").entryList({"*.html"}, QDir::Files);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].endsWith("Haftalık plan.html")) << pages[0].toStdString();
    const QString path = Paths::dataDir() + "/Raporlar/" + pages[0];
    ASSERT_FALSE(opener->opened.isEmpty());
    EXPECT_EQ(opener->opened.last().toLocalFile(), path);
    const QJsonArray sent = fake.exchanges.last().json().value("messages").toArray().last().toObject().value("content").toArray();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(QJsonDocument(sent.first().toObject()).toJson().contains(ReportPages::opened))
        << QJsonDocument(sent.first().toObject()).toJson().toStdString();
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray written = page.readAll();
    EXPECT_TRUE(written.contains("data:image/jpeg;base64,"));
    EXPECT_FALSE(written.contains("foto:"));

    // Printed by the web engine: the photo is in, with its credit under it.
    const QString pdf = home.home() + "/rapor.pdf";
    const QString output =
        runEngineHelper({path, pdf}, home.home(), QStringLiteral(NOMLET_BINARY_DIR "/tests/documents/helpers/report_render"));
    EXPECT_TRUE(output.contains("PRINTED ok")) << output.toStdString();
    EXPECT_EQ(engineRequests(output), QStringList{QUrl::fromLocalFile(path).toString()});
    const auto out = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString text = out("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains("Photo: Ada · Pixabay") && text.contains("Pazartesi")) << text.toStdString();
    const QStringList images = out("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(images.size(), 1) << images.join('\n').toStdString();
    EXPECT_TRUE(images[0].simplified().contains(" image 1600 400 ")) << images[0].toStdString();
}

NOMLET_WIDGET_TEST_MAIN
