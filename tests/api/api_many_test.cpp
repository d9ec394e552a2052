#include "api_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brindle::apitest {
namespace {

TEST(ApiMany, EachTextGetsWhatItsOwnCallGivesInItsPlace)
{
    std::vector<std::string> texts;
    for (int i = 1; i <= 200; ++i)
        texts.push_back("https://example.com/item/" + std::to_string(i));
    const auto results = encodeMany(texts, Options{}, FileFormat::png);
    ASSERT_EQ(results.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        ASSERT_TRUE(results[i]) << i << ": " << results[i].error().message;
        const std::optional<Picture> picture = readPng(results[i].value());
        ASSERT_TRUE(picture) << i;
        ASSERT_EQ(decode(grey(*picture)), texts[i]) << i;
    }
    EXPECT_EQ(results[17].value(), encodePng(texts[17], Options{}).value());

    // One thread or many, the same bytes.
    const std::vector<std::string> some(texts.begin(), texts.begin() + 20);
    const auto alone = encodeMany(some, Options{}, FileFormat::bmp, {}, 1);
    const auto together = encodeMany(some, Options{}, FileFormat::bmp, {}, 8);
    for (size_t i = 0; i < some.size(); ++i)
        EXPECT_EQ(alone[i].value(), together[i].value()) << i;
}

TEST(ApiMany, AFailingTextKeepsItsErrorAndTheOthersAreMade)
{
    Options code39;
    code39.symbology = Symbology::code39;
    code39.checksum = false;
    const auto results = encodeMany({"ABC-1", "abc", "XYZ-3"}, code39, FileFormat::pdf);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0]);
    ASSERT_FALSE(results[1]);
    EXPECT_EQ(results[1].error().code, ErrorCode::invalidCharacters);
    EXPECT_NE(results[1].error().detail.find("'a' at position 1"), std::string::npos)
        << results[1].error().detail;
    ASSERT_TRUE(results[2]);
    EXPECT_EQ(std::string(results[2].value().begin(), results[2].value().begin() + 5), "%PDF-");

    // Settings out of range fail every text alike; so does a format that does not exist.
    Options wide;
    wide.moduleWidth = 21;
    for (const auto& result : encodeMany({"a", "b"}, wide, FileFormat::png))
        EXPECT_EQ(result.error().code, ErrorCode::optionOutOfRange);
    for (const auto& result : encodeMany({"a"}, Options{}, FileFormat(9)))
        EXPECT_EQ(result.error().code, ErrorCode::optionOutOfRange);
    EXPECT_TRUE(encodeMany({}, Options{}, FileFormat::png).empty());
}

} // namespace
} // namespace brindle::apitest
