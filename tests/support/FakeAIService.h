#pragma once

// Only the app's tests include this: it needs the AI layer.

#include "ai/AIKeys.h"
#include "ai/AIServer.h"
#include "platform/Defaults.h"

#include "support/FakeProvider.h"
#include "support/SettingsTestDoor.h"

#include <QString>

// The program's own AI service answered by a FakeProvider on loopback for as
// long as this lives; choose() makes it the connection in use.
class FakeAIService {
public:
    FakeAIService()
        : m_saved(AIServer::url())
    {
        AIServer::setUrl(fake.base());
    }
    ~FakeAIService() { AIServer::setUrl(m_saved); }
    FakeAIService(const FakeAIService&) = delete;
    FakeAIService& operator=(const FakeAIService&) = delete;

    // In the settings of the test's home.
    static void choose() { raw(Defaults::standard()).set(AIKeys::providerKey, "zumbak"); }

    FakeProvider fake;

private:
    QString m_saved;
};
