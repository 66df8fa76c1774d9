/*
 * Puts one question to the on-device model and hands back one short answer. The shorter overloads
 * fill in the system model; the longer ones work with the model they are given. The question runs
 * on Qt's global thread pool with its persona text already built, and the outcome returns through
 * onMain.
 */
#include "ai/LocalBrain.h"

#include "platform/LanguageModel.h"
#include "platform/MainThread.h"

#include <QThreadPool>

bool LocalBrain::available()
{
    return available(LanguageModel::system());
}

bool LocalBrain::available(const LanguageModel& model)
{
    return model.available();
}

void LocalBrain::ask(const QString& question, const QString& name, const QString& language, Done done)
{
    ask(question, name, language, std::move(done), LanguageModel::system());
}

void LocalBrain::ask(const QString& question, const QString& name, const QString& language, Done done,
                     LanguageModel& model)
{
    // Here done runs inside the call, before ask returns, so a caller must be ready for that.
    if (!model.available()) {
        done(std::nullopt);
        return;
    }
    // The task holds model by reference, so the model must outlive it; the strings and done travel
    // in the closure.
    QThreadPool::globalInstance()->start([&model, question, instructions = instruction(name, language),
                                          done = std::move(done)] {
        const Result<QString> answer = model.respond(instructions, question);
        const QString text = answer.ok() ? answer.value().trimmed() : QString();
        // An error became an empty string above, so it and a blank answer such as " \n" both
        // arrive as nullopt.
        onMain([done, text] { done(text.isEmpty() ? std::nullopt : std::optional(text)); });
    });
}

QString LocalBrain::instruction(const QString& name, const QString& language)
{
    return QStringLiteral("Sen ") + name
           + QStringLiteral(" adında, kullanıcının bilgisayar masaüstünde yaşayan sevimli, tüylü bir zumbaksın. "
                            "Kısa, sıcak ve net konuş: en fazla üç cümle. Cevabı ")
           + language
           + QStringLiteral(" dilinde ver; kullanıcı başka bir dilde sorduysa onun dilinde. Güncel olaylar, "
                            "hava durumu ya da canlı veri gibi bilemeyeceğin şeyleri uydurma; bilmediğini "
                            "dürüstçe söyle.");
}
