#include "KeyringFixture.h"
#include "support/SettingsTestDoor.h"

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
    // The user is told that no keyring service runs and how to get one.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    Defaults::standard().flush();
    const QString told = tool({"connect", "sk-test"}, empty);
    EXPECT_TRUE(told.startsWith("Couldn't save the key: no keyring service (Secret Service) is running."))
        << told.toStdString();
    EXPECT_TRUE(told.contains("gnome-keyring") && told.contains("KeePassXC")) << told.toStdString();
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    Defaults::standard().flush();
    EXPECT_TRUE(tool({"connect", "sk-test"}, empty).startsWith(QString::fromUtf8("Anahtar kaydedilemedi: çalışan")));
    // No session bus at all.
    EXPECT_EQ(tool({"save", "ai-1", "sk-test"}, QStringLiteral("unix:path=") + folder.path() + QStringLiteral("/none")),
              QStringLiteral("false"));
    EXPECT_EQ(filesHolding("sk-test"), QStringList());
    daemon.terminate();
    daemon.waitForFinished(3000);
}

// Locks the keyring for one test and opens it again whatever happens.
class LockedKeyring : public KeyringTest {
protected:
    void TearDown() override
    {
        keyring().unlock();
        KeyringTest::TearDown();
    }
};

// A write that does not reach the keyring keeps the key that was there, in
// the keyring and in memory; an account that had none stays without one.
TEST_F(LockedKeyring, AFailedWriteKeepsTheOldKey)
{
    ASSERT_TRUE(Keychain::save(QStringLiteral("sk-old"), QStringLiteral("ai-1")));
    ASSERT_TRUE(keyring().lock());
    EXPECT_FALSE(Keychain::save(QStringLiteral("sk-new"), QStringLiteral("ai-1")));
    EXPECT_EQ(Keychain::load(QStringLiteral("ai-1")), QStringLiteral("sk-old"));
    EXPECT_FALSE(Keychain::save(QStringLiteral("sk-other"), QStringLiteral("ai-2")));
    EXPECT_FALSE(Keychain::load(QStringLiteral("ai-2")));
    ASSERT_TRUE(keyring().unlock());
    EXPECT_EQ(bundle(keyring().lookup(Keychain::bundle)), (QJsonObject{{"ai-1", "sk-old"}}));
}

// A keyring left locked is never taken for an empty one (a save would then
// replace the user's keys), and is asked to open once per run.
TEST_F(LockedKeyring, IsAskedOnceAndNeverTakenForAnEmptyOne)
{
    ASSERT_TRUE(Keychain::save(QStringLiteral("sk-old"), QStringLiteral("ai-1")));
    ASSERT_TRUE(keyring().store(Keychain::claude, "sk-ant-older"));
    Keychain::forget();
    ASSERT_TRUE(keyring().lock());
    PrivateKeyring::UnlockWatch unlocks(keyring());

    EXPECT_FALSE(Keychain::load(QStringLiteral("ai-1")));
    EXPECT_TRUE(Keychain::lockedOut());
    EXPECT_EQ(unlocks.count(), 1);
    EXPECT_FALSE(Keychain::load(Keychain::claude));
    EXPECT_FALSE(Keychain::save(QStringLiteral("sk-new"), QStringLiteral("ai-2")));
    Keychain::remove(QStringLiteral("ai-1"));
    EXPECT_EQ(unlocks.count(), 1);

    // Opened meanwhile, it is still not read in this run; nothing changed in it.
    ASSERT_TRUE(keyring().unlock());
    EXPECT_FALSE(Keychain::load(QStringLiteral("ai-1")));
    EXPECT_EQ(bundle(keyring().lookup(Keychain::bundle)), (QJsonObject{{"ai-1", "sk-old"}}));
    EXPECT_EQ(keyring().lookup(Keychain::claude), QByteArray("sk-ant-older"));
    // The next run reads it.
    Keychain::forget();
    EXPECT_EQ(Keychain::load(QStringLiteral("ai-1")), QStringLiteral("sk-old"));
}

// Older keys waiting to move stay where they are while the keyring is locked.
TEST_F(LockedKeyring, OlderKeysWaitForAnOpenKeyring)
{
    ASSERT_TRUE(keyring().store(Keychain::claude, "sk-ant-older"));
    ASSERT_TRUE(keyring().lock());
    EXPECT_FALSE(Keychain::load(Keychain::claude));
    EXPECT_TRUE(Keychain::lockedOut());
    ASSERT_TRUE(keyring().unlock());
    EXPECT_FALSE(keyring().lookup(Keychain::bundle));
    EXPECT_EQ(keyring().lookup(Keychain::claude), QByteArray("sk-ant-older"));
    Keychain::forget();
    EXPECT_EQ(Keychain::load(Keychain::claude), QStringLiteral("sk-ant-older"));
}
