/*
 * Writes three languages to the settings in turn and compares what L() gives for a plain text and
 * for one with a number put in.
 */
#include "SelfTest.h"

#include "base/Lang.h"
#include "platform/Defaults.h"

void SelfTestChecks::languages(SelfTest& test)
{
    // Functions rather than strings, so that the text is looked up anew after each change of
    // language.
    const auto closeProbe = [] { return L("Kapat", "Close"); };
    const auto spitProbe = [] { return L("\\(n) dosyayı tükür", "Spit \\(n) files", {QStringLiteral("3")}); };

    QString c1, s1, c2, c3;
    {
        // Lives only in this block, so the kept language is back before the check reports.
        const SelfTest::KeptSetting language(test.settings(), Lang::setting);
        Defaults& settings = test.settings();
        Lang::setting.write(settings, QStringLiteral("es"));
        c1 = closeProbe();
        s1 = spitProbe();
        Lang::setting.write(settings, QStringLiteral("ja"));
        c2 = closeProbe();
        Lang::setting.write(settings, QStringLiteral("tr"));
        c3 = closeProbe();
    }

    test.check(c1 == "Cerrar" && s1 == "Escupir 3 archivos" && c2 == "閉じる" && c3 == "Kapat",
               "Diller: İspanyolca, Japonca ve Türkçe doğru (" + c1 + " / " + s1 + " / " + c2 + ")");
}
