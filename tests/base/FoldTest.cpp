#include "base/Fold.h"

#include <gtest/gtest.h>

// Turkish capitals, dotted and dotless i, and diacritics all meet plain ASCII.
TEST(Fold, TurkishCaseAndDiacriticsFoldAway)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Su İçtim", "su ictim"},
        {"SU IÇTIM", "su ictim"},
        {"ÖĞLE YEMEĞİ YEDİM", "ogle yemegi yedim"},
        {"ışık şöyle", "isik soyle"},
        {"Took a Break", "took a break"},
        {"GIF’E ÇEVİR", "gif'e cevir"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fold(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
