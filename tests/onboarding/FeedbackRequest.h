#pragma once

#include "support/FakeProvider.h"

#include <gtest/gtest.h>

// A post to the service's feedback address, with the headers every request
// to the service carries (the tests run in English).
inline void expectFeedbackPost(const FakeProvider::Exchange& asked)
{
    EXPECT_EQ(asked.method, "POST");
    EXPECT_EQ(asked.path, "/v1/feedback");
    EXPECT_EQ(asked.header("content-type"), "application/json");
    EXPECT_EQ(asked.header("x-zumbak-lang"), "en");
}
