#include "KeyringFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QJsonObject bundle(const std::optional<QByteArray>& secret)
{
    return secret ? QJsonDocument::fromJson(*secret).object() : QJsonObject();
}

} // namespace

using KeyStore = KeyringTest;

TEST_F(KeyStore, KeepsEveryKeyInOneItemThatANewProcessReads)
{
    EXPECT_FALSE(Keychain::load(QStringLiteral("ai-1")));
    // Nothing is written until the first save.
    EXPECT_FALSE(keyring().lookup(Keychain::bundle));

    ASSERT_TRUE(Keychain::save(QStringLiteral("sk-test-one"), QStringLiteral("ai-1")));
    ASSERT_TRUE(Keychain::save(QStringLiteral("sk-test-two"), QStringLiteral("ai-2")));
    EXPECT_EQ(Keychain::load(QStringLiteral("ai-1")), QStringLiteral("sk-test-one"));

    const QJsonObject stored = bundle(keyring().lookup(Keychain::bundle));
    EXPECT_EQ(stored, (QJsonObject{{"ai-1", "sk-test-one"}, {"ai-2", "sk-test-two"}}));
    EXPECT_EQ(tool({"load", "ai-2"}), QStringLiteral("sk-test-two"));
    // The key is in the Secret Service only.
    EXPECT_EQ(filesHolding("sk-test-one"), QStringList());

    // An empty key reads as none.
    ASSERT_TRUE(Keychain::save(QString(), QStringLiteral("ai-2")));
    EXPECT_FALSE(Keychain::load(QStringLiteral("ai-2")));
}

TEST_F(KeyStore, RemovingTheLastKeyLeavesAnEmptyObject)
{
    ASSERT_TRUE(Keychain::save(QStringLiteral("sk-test"), QStringLiteral("ai-1")));
    Keychain::remove(QStringLiteral("ai-1"));
    EXPECT_FALSE(Keychain::load(QStringLiteral("ai-1")));
    EXPECT_EQ(keyring().lookup(Keychain::bundle), QByteArray("{}"));
}

TEST_F(KeyStore, MovesTheKeysOfOlderVersionsIntoOneItem)
{
    ASSERT_TRUE(keyring().store(Keychain::claude, "sk-ant-old"));
    ASSERT_TRUE(keyring().store(Keychain::other, "gsk-old"));
    // An empty old item neither blocks the move nor is moved.
    ASSERT_TRUE(keyring().store(QStringLiteral("empty"), ""));

    EXPECT_EQ(Keychain::load(Keychain::other), QStringLiteral("gsk-old"));
    EXPECT_EQ(bundle(keyring().lookup(Keychain::bundle)),
              (QJsonObject{{Keychain::claude, "sk-ant-old"}, {Keychain::other, "gsk-old"}}));
    EXPECT_FALSE(keyring().lookup(Keychain::claude));
    EXPECT_FALSE(keyring().lookup(Keychain::other));
    EXPECT_TRUE(keyring().lookup(QStringLiteral("empty")));

    // Deleting an account that only an old item still holds removes that item.
    Keychain::forget();
    ASSERT_TRUE(keyring().store(QStringLiteral("stray"), "x"));
    Keychain::remove(QStringLiteral("stray"));
    EXPECT_FALSE(keyring().lookup(QStringLiteral("stray")));
}

TEST_F(KeyStore, AnUnreadableOldItemKeepsEveryOldItemAndTheStoreWorksPerAccount)
{
    ASSERT_TRUE(keyring().store(Keychain::claude, "sk-ant-old"));
    ASSERT_TRUE(keyring().store(QStringLiteral("broken"), QByteArray("\xff\xfe", 2)));

    EXPECT_EQ(Keychain::load(Keychain::claude), QStringLiteral("sk-ant-old"));
    EXPECT_FALSE(keyring().lookup(Keychain::bundle));
    ASSERT_TRUE(Keychain::save(QStringLiteral("sk-new"), QStringLiteral("ai-1")));
    EXPECT_EQ(keyring().lookup(QStringLiteral("ai-1")), QByteArray("sk-new"));
    EXPECT_FALSE(keyring().lookup(Keychain::bundle));
    Keychain::remove(Keychain::claude);
    EXPECT_FALSE(keyring().lookup(Keychain::claude));
    EXPECT_FALSE(keyring().lookup(Keychain::bundle));
}

TEST_F(KeyStore, ABundleItCannotReadIsNeverOverwritten)
{
    ASSERT_TRUE(keyring().store(Keychain::bundle, "[\"sk-test\"]"));
    EXPECT_FALSE(Keychain::load(QStringLiteral("ai-1")));
    EXPECT_FALSE(Keychain::save(QStringLiteral("sk-new"), QStringLiteral("ai-1")));
    Keychain::remove(QStringLiteral("ai-1"));
    EXPECT_EQ(keyring().lookup(Keychain::bundle), QByteArray("[\"sk-test\"]"));
    // Nothing stays in memory either.
    EXPECT_FALSE(Keychain::load(QStringLiteral("ai-1")));
}

TEST_F(KeyStore, WithoutASecretServiceNothingIsStoredAnywhere)
{
    QTemporaryDir folder;
    QProcess daemon;
    const QString empty = PrivateKeyring::emptyBus(daemon, folder.path() + QStringLiteral("/bus"));
    ASSERT_FALSE(empty.isEmpty());
    EXPECT_EQ(tool({"save", "ai-1", "sk-test"}, empty), QStringLiteral("false"));
    EXPECT_EQ(tool({"load", "ai-1"}, empty), QStringLiteral("(none)"));
    // No session bus at all.
    EXPECT_EQ(tool({"save", "ai-1", "sk-test"}, QStringLiteral("unix:path=") + folder.path() + QStringLiteral("/none")),
              QStringLiteral("false"));
    EXPECT_EQ(filesHolding("sk-test"), QStringList());
    daemon.terminate();
    daemon.waitForFinished(3000);
}
