/*
 * Checks the texts that show transfer sizes, rates and times, and the TransferStatistics updater
 * that produces them during a copy. A FakeClock hands TransferStatistics a callable that reads its
 * time, so each test sets exactly how much time passes between updates. Every figure takes its
 * wording from a LanguagePack rooted in a temporary folder, so writing an .ini file there changes
 * the wording and the decimal separator. The cases fix where units change, how many decimals each
 * unit gets, and when an update carries progress, a rate and the time left.
 */
#include "core/transfer/transfer_figures.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/transfer/transfer_statistics.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when the test says so.
class FakeClock {
public:
    // The callable reads m_now through this, so it sees every later Advance, and the clock must
    // outlive any TransferStatistics that holds it.
    [[nodiscard]] SteadyNow Now() {
        return [this] { return m_now; };
    }
    void Advance(std::chrono::milliseconds span) { m_now += span; }

private:
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};

// Sizes scale by 1024, as the expected texts show: 1024 bytes is "1.0 KB".
constexpr uint64_t kMB = 1024 * 1024;

class TransferFiguresTest : public ::testing::Test {
protected:
    test::TempDir m_dir;
    // No .ini exists until a test writes one, so the cases without one show the built-in English
    // wordings.
    LanguagePack m_texts{m_dir.Str() + "/"};
};

TEST_F(TransferFiguresTest, SizeRateAndTimeTexts) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // KB gets one decimal, MB and GB get two, and kMB - 1 still reads "1024.0 KB" rather than
    // moving up to MB. FormatSizeIn takes its unit from the second argument, so 832*1024 bytes in
    // MB is 0.8125, shown as "0.81 MB". FormatRate takes KB per second: 0.5 becomes "512
    // Bytes/Sec", values below 10 get two decimals, and 999.6 rounds to "1000 KB/Sec" while
    // staying in KB. FormatTimeLeft never shows hours: 7200 seconds is "120 min".
    const Case cases[] = {
        {FormatSize(m_texts, 0), "0 Bytes"},
        {FormatSize(m_texts, 1023), "1023 Bytes"},
        {FormatSize(m_texts, 1024), "1.0 KB"},
        {FormatSize(m_texts, 1536), "1.5 KB"},
        {FormatSize(m_texts, kMB - 1), "1024.0 KB"},
        {FormatSize(m_texts, kMB), "1.00 MB"},
        {FormatSize(m_texts, 1024 * kMB - 1), "1024.00 MB"},
        {FormatSize(m_texts, 3 * 1024 * kMB), "3.00 GB"},  // beyond 32 bits
        // A figure shown beside a larger one takes that one's unit.
        {FormatSizeIn(m_texts, 832 * 1024, kMB * 191 / 100), "0.81 MB"},
        {FormatSizeIn(m_texts, 0, kMB), "0.00 MB"},
        {FormatSizeIn(m_texts, 512, 2048), "0.5 KB"},
        {FormatSizeIn(m_texts, 1000, 1000), "1000 Bytes"},
        {FormatRate(m_texts, 0.0), "0 Bytes/Sec"},
        {FormatRate(m_texts, 0.5), "512 Bytes/Sec"},
        {FormatRate(m_texts, 1.0), "1.00 KB/Sec"},
        {FormatRate(m_texts, 9.994), "9.99 KB/Sec"},
        {FormatRate(m_texts, 10.0), "10 KB/Sec"},
        {FormatRate(m_texts, 999.6), "1000 KB/Sec"},
        {FormatRate(m_texts, 1234.6), "1.21 MB/Sec"},
        {FormatRate(m_texts, 262144.0), "256 MB/Sec"},
        {FormatDuration(m_texts, 125), "2 min 5 sec"},
        {FormatTimeLeft(m_texts, 0, 0, 100), "0 sec (0 Bytes of 100 Bytes copied)"},
        {FormatTimeLeft(m_texts, 59, 1024, 2048), "59 sec (1.0 KB of 2.0 KB copied)"},
        {FormatTimeLeft(m_texts, 60, 1024, 2048), "1 min (1.0 KB of 2.0 KB copied)"},
        {FormatTimeLeft(m_texts, 125, kMB * 3 / 2, kMB * 13 / 4),
         "2 min 5 sec (1.50 MB of 3.25 MB copied)"},
        {FormatTimeLeft(m_texts, 7200, 0, 1), "120 min (0 Bytes of 1 Bytes copied)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST_F(TransferFiguresTest, TextsComeFromTheLanguageFile) {
    // The file is written after m_texts was built, yet its wordings appear, with %1 standing for
    // the figure.
    m_dir.Write("English.ini", "[Vantrel]\n121=%1 octets\n32770=%1 Ko/s\n");
    EXPECT_EQ(FormatSize(m_texts, 12), "12 octets");
    EXPECT_EQ(FormatRate(m_texts, 20.0), "20 Ko/s");
}

// The language's decimal separator in every figure with decimals, whatever its unit.
TEST_F(TransferFiguresTest, FiguresUseTheLanguagesDecimalSeparator) {
    m_dir.Write("Francais.ini", "[Vantrel]\n125=%1 Mo\n61536=,\n");
    // The second argument picks Francais.ini. That file replaces only the MB wording and the
    // separator, so the other units keep their English wording but still use ','.
    const LanguagePack french(m_dir.Str() + "/", "Francais");
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {FormatSize(french, 12), "12 Bytes"},
        {FormatSize(french, 1536), "1,5 KB"},
        {FormatSize(french, kMB), "1,00 Mo"},
        {FormatRate(french, 2.5), "2,50 KB/Sec"},
        {FormatRate(french, 20.0), "20 KB/Sec"},
        {FormatRate(french, 2048.0), "2,00 MB/Sec"},
        {FormatTimeLeft(french, 1, kMB * 3 / 2, 2 * kMB), "1 sec (1,50 Mo of 2,00 Mo copied)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST_F(TransferFiguresTest, ProgressOncePerWholePercentAndRateOncePerSecond) {
    FakeClock clock;
    // The total length is 1000 bytes. Each update passes the number of bytes copied so far.
    TransferStatistics statistics(m_texts, clock.Now(), 1000);

    // Progress is reported only when the whole percent changes: 5 of 1000 is still 0 %, while 10
    // reaches 1 %. It carries the byte count, not the percent.
    auto update = statistics.UpdateStatistics(5);
    EXPECT_FALSE(update.progress);  // still 0 %
    update = statistics.UpdateStatistics(10);
    EXPECT_EQ(update.progress, 10);
    EXPECT_FALSE(statistics.UpdateStatistics(19).progress);
    EXPECT_EQ(statistics.UpdateStatistics(20).progress, 20);

    // A rate needs strictly more than one second since the last rate, so exactly 1000 ms gives
    // none.
    clock.Advance(1000ms);  // not more than a second yet
    update = statistics.UpdateStatistics(250);
    EXPECT_EQ(update.progress, 250);
    EXPECT_FALSE(update.rate);
    EXPECT_FALSE(update.timeLeft);

    clock.Advance(1ms);
    // The expected text matches 500 bytes / 1001 ms ≈ 0.4995 taken as KB/Sec, which FormatRate
    // shows as 0.4995 × 1024 ≈ 511 Bytes/Sec.
    update = statistics.UpdateStatistics(500);
    EXPECT_EQ(update.rate, "511 Bytes/Sec");  // 500 bytes in 1001 ms
    // Half done after about a second: about as long again.
    EXPECT_EQ(update.timeLeft, "1 sec (500 Bytes of 1000 Bytes copied)");

    clock.Advance(500ms);
    update = statistics.UpdateStatistics(600);
    EXPECT_FALSE(update.rate);
    // This is 1100 ms after the last rate, so a rate is sent even though no bytes arrived.
    // Progress comes with it even though the percent has not changed.
    clock.Advance(600ms);
    update = statistics.UpdateStatistics(600);
    EXPECT_EQ(update.rate, "93 Bytes/Sec");  // 100 bytes in 1100 ms
    EXPECT_EQ(update.progress, 600);         // the same percent, but with the rate
}

TEST_F(TransferFiguresTest, RemainingTimeFromTheAverageSinceTheStart) {
    FakeClock clock;
    const int64_t length = kMB * 13 / 4;
    TransferStatistics statistics(m_texts, clock.Now(), length);
    // 1.5 MB in 107.143 s leaves 1.75 MB. At that average, 107.143 × 1.75 / 1.5 ≈ 125 s, which is
    // "2 min 5 sec".
    clock.Advance(107143ms);
    EXPECT_EQ(statistics.UpdateStatistics(kMB * 3 / 2).timeLeft,
              "2 min 5 sec (1.50 MB of 3.25 MB copied)");
}

// Without a length there is no percent: the bytes come with the rate only.
TEST_F(TransferFiguresTest, UnknownLengthGivesTheRateWithItsBytes) {
    FakeClock clock;
    TransferStatistics statistics(m_texts, clock.Now(), std::nullopt);
    EXPECT_FALSE(statistics.UpdateStatistics(100).progress);
    clock.Advance(2000ms);
    // Without a length, progress appears only beside a rate. 20480 bytes over 2000 ms is about 10
    // KB/Sec, and there is no time left.
    const auto update = statistics.UpdateStatistics(20480);
    EXPECT_EQ(update.progress, 20480);
    EXPECT_EQ(update.rate, "10 KB/Sec");
    EXPECT_FALSE(update.timeLeft);
}

TEST_F(TransferFiguresTest, LengthsBeyondTwoGigabytes) {
    FakeClock clock;
    // 5 GiB does not fit in 32 bits. One byte below 1 % gives no progress. After 10 s, 4.5 GB is
    // done at an average of 0.45 GB/s, which leaves about 1.1 s, shown as "1 sec".
    const int64_t length = 5LL * 1024 * 1024 * 1024;
    TransferStatistics statistics(m_texts, clock.Now(), length);
    EXPECT_FALSE(statistics.UpdateStatistics(length / 100 - 1).progress);
    EXPECT_EQ(statistics.UpdateStatistics(length / 2).progress, length / 2);
    clock.Advance(10s);
    EXPECT_EQ(statistics.UpdateStatistics(length - 512 * kMB).timeLeft,
              "1 sec (4.50 GB of 5.00 GB copied)");
}

}  // namespace
}  // namespace vantrel
