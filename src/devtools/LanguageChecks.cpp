#include "SelfTest.h"

#include "base/Lang.h"
#include "platform/Defaults.h"

void SelfTestChecks::languages(SelfTest& test)
{
    Defaults& settings = Defaults::standard();
    const QJsonValue saved = settings.isStored(Lang::key) ? settings.value(Lang::key)
                                                           : QJsonValue(QJsonValue::Undefined);
    const auto closeProbe = [] { return L("Kapat", "Close"); };
    const auto spitProbe = [] { return L("\\(n) dosyayı tükür", "Spit \\(n) files", {QStringLiteral("3")}); };

    settings.set(Lang::key, QStringLiteral("es"));
    const QString c1 = closeProbe();
    const QString s1 = spitProbe();
    settings.set(Lang::key, QStringLiteral("ja"));
    const QString c2 = closeProbe();
    settings.set(Lang::key, QStringLiteral("tr"));
    const QString c3 = closeProbe();
    if (saved.isUndefined())
        settings.remove(Lang::key);
    else
        settings.set(Lang::key, saved);

    test.check(c1 == "Cerrar" && s1 == "Escupir 3 archivos" && c2 == "閉じる" && c3 == "Kapat",
               "Diller: İspanyolca, Japonca ve Türkçe doğru (" + c1 + " / " + s1 + " / " + c2 + ")");
}
