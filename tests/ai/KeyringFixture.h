#pragma once

#include "ai/AIServer.h"
#include "ai/Keychain.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/HelperProgram.h"
#include "support/PrivateKeyring.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

// A private home in English and the process's own Secret Service, emptied
// for each test; no built-in AI service unless the test sets one.
class KeyringTest : public HomeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring().valid()) << "no private keyring";
        keyring().clear();
        m_service = AIServer::url();
        AIServer::setUrl({});
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    }
    void TearDown() override
    {
        AIServer::setUrl(m_service);
        keyring().clear();
    }

    static PrivateKeyring& keyring() { return PrivateKeyring::shared(); }

    // The key store in a new process on the same keyring: what it answers
    // (libsecret's own warnings, which it prints when a bus has no keyring
    // service, go to the log).
    static QString tool(const QStringList& arguments, const QString& bus = PrivateKeyring::shared().address())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        const testsupport::HelperRun run =
            testsupport::runHelper(QStringLiteral(NOMLET_HELPER_DIR "/key_store_tool"), arguments,
                                   QStringLiteral("offscreen"), env, 30000, QProcess::ForwardedErrorChannel);
        return run.output.trimmed();
    }

    // Every file under the private home that holds `needle`.
    QStringList filesHolding(const QByteArray& needle) const
    {
        QStringList found;
        QDirIterator it(home.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
                found << path;
        }
        return found;
    }

private:
    QString m_service;
};
