/*
 * Provides the system model as one shared object that reports itself unavailable and answers every
 * request with a failure.
 */
#include "platform/LanguageModel.h"

namespace {

class NoLanguageModel final : public LanguageModel {
public:
    bool available() const override { return false; }
    Result<QString> respond(const QString&, const QString&) override
    {
        return Failure{QStringLiteral("no on-device model")};
    }
};

} // namespace

LanguageModel& LanguageModel::system()
{
    // Built on the first call and kept until exit, so the reference stays valid.
    static NoLanguageModel model;
    return model;
}
