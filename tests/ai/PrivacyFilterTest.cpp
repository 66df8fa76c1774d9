#include "EngineFixture.h"

#include <QFile>

namespace {

class PrivacyOnTheWire : public EngineTest {};

// A tool reads a file with a card number and an IBAN in it and looks at a
// picture of a card: neither reaches the provider in either format.
TEST_F(PrivacyOnTheWire, ASeededSecretNeverLeavesInAnyRequest)
{
    const QString card = QStringLiteral("4111 1111 1111 1111");
    const QString iban = QStringLiteral("TR33 0006 1005 1978 6457 8413 26");
    const QString file = home.write("Documents/notlar.txt", ("Alışveriş listesi\nKart: " + card + "\nIBAN: " + iban + "\n").toUtf8());
    const QByteArray cardPicture = PrivacyFixtures::png(PrivacyFixtures::textPicture(card)).toBase64();
    brain->tools = {
        Brain::Tool("dosya_oku", "Dosya okur", [file](const QJsonObject&) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll());
        }),
        Brain::Tool::looking("ekrana_bak", "Ekrana bakar", {}, {}, [cardPicture](const QJsonObject&) {
            return Brain::Output{QStringLiteral("Ekran görüntüsü"), {{QStringLiteral("image/png"), QString::fromLatin1(cardPicture)}}};
        }),
    };

    for (const bool messagesFormat : {true, false}) {
        SCOPED_TRACE(messagesFormat ? "messages" : "chat completions");
        const int at = int(fake.exchanges.size());
        if (messagesFormat) {
            useClaude();
            fake.queue(FakeProvider::message({FakeProvider::toolUse("t1", "dosya_oku"), FakeProvider::toolUse("t2", "ekrana_bak")},
                                             "tool_use"));
            fake.queue(FakeProvider::message({FakeProvider::text("Okudum.")}, "end_turn"));
        } else {
            useCompatible(fake.base() + "/v1");
            fake.queue(FakeProvider::completion(QJsonValue::Null, {FakeProvider::toolCall("c1", "dosya_oku", "{}"),
                                                                   FakeProvider::toolCall("c2", "ekrana_bak", "{}")}));
            fake.queue(FakeProvider::completion("Okudum."));
        }
        EXPECT_EQ(ask("Notlarımı oku").text, "Okudum.");
        ASSERT_EQ(fake.exchanges.size(), at + 2);

        const QString sent = QString::fromUtf8(fake.exchanges[at + 1].body);
        EXPECT_TRUE(sent.contains("Alışveriş listesi")) << "the harmless part goes";
        EXPECT_TRUE(sent.contains("[gizli]"));
        EXPECT_TRUE(sent.contains("Privacy shield: 1 image(s) showed card, IBAN, ID or passport details"));
        EXPECT_FALSE(sent.contains(QString::fromLatin1(cardPicture)));
        for (const FakeProvider::Exchange& exchange : fake.exchanges) {
            const QString raw = QString::fromUtf8(exchange.body);
            for (const QString& secret : {card, QString(card).remove(u' '), iban, QString(iban).remove(u' ')})
                EXPECT_FALSE(raw.contains(secret)) << secret.toStdString();
        }
        // The log sees what the model sees.
        EXPECT_FALSE(logLines.join(u'\n').contains(card));
    }
}

} // namespace
