#include "platform/Result.h"

#include <gtest/gtest.h>

namespace {

struct Shown {
    Shown(const QString& text) : text(text) {}
    QString text;
};

Result<QString> found(bool ok)
{
    if (!ok)
        return Failure{QStringLiteral("Bulunamadı.")};
    return QStringLiteral("/yer/dosya.pdf");
}

} // namespace

TEST(Result, CarriesAValueOrItsFailureAcrossTypes)
{
    const Result<QString> good = found(true);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), "/yer/dosya.pdf");
    EXPECT_TRUE(good.error().isEmpty());

    // A failure passes on to a result of another type with its text.
    const Result<Shown> shown = good;
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(shown.value().text, "/yer/dosya.pdf");
    const Result<Shown> notShown = found(false);
    EXPECT_FALSE(notShown.ok());
    EXPECT_EQ(notShown.error(), "Bulunamadı.");

    // A tool that fails without a word still failed; an empty value is still a value.
    EXPECT_FALSE(Result<QString>(Failure{}).ok());
    EXPECT_TRUE(Result<QString>(QString()).ok());
    EXPECT_FALSE(Result<void>(Failure{}).ok());
    EXPECT_TRUE(Result<void>().ok());
    EXPECT_EQ(Result<void>(Failure{"Yer yok."}).error(), "Yer yok.");
}
