#include "EngineFixture.h"

#include "ai/LocalBrain.h"
#include "platform/LanguageModel.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// A model that answers from a script and remembers what it was told.
class ScriptedModel : public LanguageModel {
public:
    bool available() const override { return true; }
    Result<QString> respond(const QString& instructions, const QString& prompt) override
    {
        told = instructions;
        asked = prompt;
        ranOnMain = QThread::currentThread() == qApp->thread();
        return answer;
    }

    Result<QString> answer = QString();
    QString told;
    QString asked;
    bool ranOnMain = true;
};

// Whether the completion ran, and what it got.
using Got = std::optional<std::optional<QString>>;

Got askModel(LanguageModel& model, const QString& question,
                                               bool* doneOnMain = nullptr)
{
    Got got;
    LocalBrain::ask(question, QStringLiteral("Pofuduk"), QStringLiteral("English"), [&](const std::optional<QString>& answer) {
        got = answer;
        if (doneOnMain)
            *doneOnMain = QThread::currentThread() == qApp->thread();
    }, model);
    waitFor([&] { return got.has_value(); });
    return got;
}

TEST(LocalBrain, ThisSystemHasNoModelAndAnswersNothingAtOnce)
{
    EXPECT_FALSE(LocalBrain::available());
    bool called = false;
    LocalBrain::ask("Merhaba", "Nomlet", "Türkçe", [&](const std::optional<QString>& answer) {
        called = true;
        EXPECT_FALSE(answer);
    });
    EXPECT_TRUE(called);
}

TEST(LocalBrain, AnswersFromTheModelOffTheMainThread)
{
    ScriptedModel model;
    model.answer = QStringLiteral("  Merhaba, ben Pofuduk!\n");
    bool onMain = false;
    EXPECT_EQ(askModel(model, " Sen kimsin? ", &onMain), Got(QStringLiteral("Merhaba, ben Pofuduk!")));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(model.ranOnMain);
    EXPECT_EQ(model.asked, " Sen kimsin? ");
    EXPECT_EQ(model.told,
              "Sen Pofuduk adında, kullanıcının bilgisayar masaüstünde yaşayan sevimli, tüylü bir zumbaksın. Kısa, sıcak ve "
              "net konuş: en fazla üç cümle. Cevabı English dilinde ver; kullanıcı başka bir dilde sorduysa onun "
              "dilinde. Güncel olaylar, hava durumu ya da canlı veri gibi bilemeyeceğin şeyleri uydurma; bilmediğini "
              "dürüstçe söyle.");

    model.answer = QStringLiteral(" \n\t ");
    EXPECT_EQ(askModel(model, "Boş?"), Got(std::in_place));
    model.answer = Failure{QStringLiteral("model busy")};
    EXPECT_EQ(askModel(model, "Hata?"), Got(std::in_place));
}

} // namespace
