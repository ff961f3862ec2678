/*
 * Checks the program's shipped data against what the code relies on: the English language file
 * must name every text key the window looks up and match the built-in strings, every language must
 * translate every English key, the compiled-in pictures must exist at fixed sizes, and the flags,
 * sounds and help pages in the program folder must meet format rules. Small helpers do the
 * parsing: SectionKeys reads the keys of the [Vantrel] section, KeysTheProgramLooksUp gathers the
 * looked-up IDs, and ReadWav decodes a plain WAV header. Only the Pictures fixture calls
 * InitResources, once before its tests, because the resource paths resolve only after
 * registration.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/language/ini_file.h"
#include "core/language/menu_resource.h"
#include "core/language/string_table.h"
#include "core/text/text_file.h"
#include "init_resources.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// The folder comes from a macro given at compile time; the Language, Flags, Sounds and Help
// folders are read beneath it.
const fs::path kProgramDir = VANTREL_PROGRAM_DIR;
// English is in the list too, so the translation test also holds English itself to non-empty
// values of bounded length.
const std::vector<std::string> kLanguages = {"English", "Arabic", "Deutsch", "Francais"};

std::string LanguagePath(const std::string& language) {
    return (kProgramDir / "Language" / (language + ".ini")).string();
}

// The keys of the [Vantrel] section, in file order.
std::vector<std::string> SectionKeys(const std::string& text) {
    std::vector<std::string> keys;
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        // find gives npos when there is no further newline; clamping to size still takes a last
        // line without a trailing newline, and pos then passes size so the loop ends.
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Every header line switches the state, so keys of sections after [Vantrel] are not
        // collected.
        if (line.starts_with('[')) inSection = line.starts_with("[Vantrel]");
        const auto equals = line.find('=');
        // Lines starting with ';' are comments; the key is everything before the first '=', so
        // blanks before '=' stay part of the key.
        if (inSection && !line.starts_with(';') && equals != std::string::npos)
            keys.push_back(line.substr(0, equals));
    }
    return keys;
}

// The connection steps, units and row states the workers write, and the window's own texts.
std::vector<int> WindowTexts() {
    std::vector<int> ids = {103, 104, 105, 106, 107, 108, 110, 111, 112, 113,   114,   116,  117,
                            118, 119, 120, 121, 123, 125, 127, 130, 131, 32769, 32770, 61204};
    // Only IDs in this range that the string table holds are demanded, so gaps in the range do not
    // fail the tests.
    for (int id = 61400; id <= 61429; ++id)
        if (StringTable::Find(id)) ids.push_back(id);
    return ids;
}

// Every key through which the window program looks up a text.
std::set<std::string> KeysTheProgramLooksUp() {
    std::set<std::string> keys;
    const auto add = [&](int id) { keys.insert(std::to_string(id)); };
    // Top-level menu entries are looked up by the string keys TopLevelMenuKeys gives, not by
    // numeric IDs.
    for (const auto& key : TopLevelMenuKeys(MainMenu128())) keys.insert(key);
    for (const auto& popup : MainMenu128()) {
        for (const auto& item : popup.items) {
            // Menu items with ID 0 add no key.
            if (item.id != 0) add(item.id);
        }
    }
    // These are the tool bar's command IDs, the same list ContractPictures uses except for its
    // last entry.
    for (int id : {32782, 32842, 32809, 32786, 32812, 32785, 32814, 32832, 32817, 32818,
                   32820, 32821, 32833, 32826, 32830, 32831, 32778, 32784, 32789, 57345})
        add(id);
    for (int id : {15,   16,   3,    10,   12,   1,    2,   100,  1018, 135,
                   1019, 1009, 1020, 1010, 1011, 1021, 140, 1491, 150,  1022})
        add(id);
    // Ranges are inclusive: 40000 to 40017 adds 18 keys.
    for (int id = 40000; id <= 40017; ++id) add(id);
    for (int id = 61205; id <= 61236; ++id) add(id);
    for (int id = 61260; id <= 61271; ++id) add(id);
    for (int id : WindowTexts()) add(id);
    return keys;
}

bool IsUtf8(const std::string& text) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    // An invalid byte sequence sets hasError.
    return !decoder.hasError() && !decoded.isNull();
}

TEST(LanguageFiles, EnglishNamesEveryTextTheProgramLooksUp) {
    const auto text = ReadTextFile(LanguagePath("English"));
    ASSERT_TRUE(text);
    const auto keys = SectionKeys(*text);
    const std::set<std::string> present(keys.begin(), keys.end());
    // The set drops repeated keys, so any key written twice makes it smaller than the list.
    EXPECT_EQ(present.size(), keys.size()) << "a key is written twice";
    for (const auto& key : KeysTheProgramLooksUp()) EXPECT_TRUE(present.contains(key)) << key;
}

TEST(LanguageFiles, EnglishMessagesMatchTheBuiltInTexts) {
    std::vector<int> messages;
    for (int id = 61205; id <= 61236; ++id) messages.push_back(id);
    for (int id = 61260; id <= 61271; ++id) messages.push_back(id);
    for (int id : WindowTexts())
        if (id != ids::kSameAsEnglish) messages.push_back(id);
    // A line break cannot be written in a language file: a trailing one is dropped, one inside
    // a text is a blank there.
    for (int id : messages) {
        // For example, "Done.\n" becomes "Done." and "a\nb" becomes "a b" before the comparison.
        std::string builtIn = StringTable::Get(id);
        if (builtIn.ends_with('\n')) builtIn.pop_back();
        std::replace(builtIn.begin(), builtIn.end(), '\n', ' ');
        // The default "?" makes a missing key fail unless the built-in text is itself "?".
        EXPECT_EQ(IniFile::GetString(LanguagePath("English"), "Vantrel", std::to_string(id), "?"),
                  builtIn);
    }
}

TEST(LanguageFiles, EveryLanguageTranslatesEveryEnglishKey) {
    const auto english = ReadTextFile(LanguagePath("English"));
    ASSERT_TRUE(english);
    const auto englishKeys = SectionKeys(*english);
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language);
        const auto text = ReadTextFile(LanguagePath(language));
        ASSERT_TRUE(text);
        EXPECT_TRUE(IsUtf8(*text));
        const auto keys = SectionKeys(*text);
        // Comparing sets catches keys missing from either file; order and repeats are not compared
        // here.
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
                  std::set<std::string>(englishKeys.begin(), englishKeys.end()));
        for (const auto& key : englishKeys) {
            // The empty default means a missing key fails the next check as well as the set
            // comparison.
            const auto value = IniFile::FindInText(*text, "Vantrel", key, "");
            EXPECT_FALSE(value.empty()) << key;
            // Longer texts would be cut by the lookup, possibly inside a character.
            EXPECT_LT(value.size(), IniFile::kMaxValue) << key;
        }
    }
}

TEST(LanguageFiles, LeaveTheBoxesAndUnnamedControlsAlone) {
    // 65535 is shared by every control without an ID of its own, and 14 is the song box.
    for (const auto& language : kLanguages) {
        // Any value at all, even an empty one, differs from "unset", so the test passes only when
        // the key is absent.
        for (const char* key : {"65535", "14"}) {
            EXPECT_EQ(IniFile::GetString(LanguagePath(language), "Vantrel", key, "unset"), "unset")
                << language << " " << key;
        }
    }
}

TEST(LanguageFiles, KeepBlanksAroundLabels) {
    // The trailing blank after the colon and the leading blank in the message must survive the
    // lookup; a reader that trimmed values would fail here.
    EXPECT_EQ(IniFile::GetString(LanguagePath("English"), "Vantrel", "15", ""), "&Artist: ");
    EXPECT_EQ(IniFile::GetString(LanguagePath("English"), "Vantrel", "61217", ""),
              " can not be deleted.");
}

struct Picture {
    QString path;
    QSize size;
};

std::vector<Picture> ContractPictures() {
    // Each @2x picture is exactly twice its 1x size.
    std::vector<Picture> pictures = {{":/bitmaps/listimages.png", {288, 16}},
                                     {":/bitmaps/listimages@2x.png", {576, 32}},
                                     {":/bitmaps/165.png", {400, 290}},
                                     {":/bitmaps/161.png", {16, 16}},
                                     {":/icons/vantrel.png", {64, 64}}};
    for (int id : {32782, 32842, 32809, 32786, 32812, 32785, 32814, 32832, 32817, 32818,
                   32820, 32821, 32833, 32826, 32830, 32831, 32778, 32784, 32789, 32980}) {
        // Every tool bar command needs both a 16 px and a 32 px picture.
        pictures.push_back({QString(":/toolbar/%1.png").arg(id), {16, 16}});
        pictures.push_back({QString(":/toolbar/%1@2x.png").arg(id), {32, 32}});
    }
    return pictures;
}

class Pictures : public testing::Test {
protected:
    // Runs once before the first test of the suite, so every picture path resolves.
    static void SetUpTestSuite() { InitResources(); }
};

TEST_F(Pictures, EveryPictureIsCompiledInWithItsSize) {
    for (const auto& picture : ContractPictures()) {
        const QImage image(picture.path);
        EXPECT_FALSE(image.isNull()) << picture.path.toStdString();
        EXPECT_EQ(image.size(), picture.size) << picture.path.toStdString();
    }
}

// At both sizes, each list picture keeps a blank column of mask grey at both edges of its cell.
TEST_F(Pictures, EachListImageIsDrawnInsideItsOwnCell) {
    for (const auto& [path, scale] :
         {std::pair{":/bitmaps/listimages.png", 1}, std::pair{":/bitmaps/listimages@2x.png", 2}}) {
        SCOPED_TRACE(path);
        // RGB32 pixels carry an opaque alpha, matching what qRgb returns, so the pixels compare
        // equal to the mask.
        const QImage strip = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(strip.isNull());
        const QRgb mask = qRgb(128, 128, 128);
        // Cells are 43 px wide at 1x and 86 at 2x; cell 2 at 1x spans x 86 to 128, and six cells
        // cover 258 of the strip's 288 columns.
        const int width = 43 * scale;
        const int height = 16 * scale;
        for (int cell = 0; cell < 6; ++cell) {
            int drawn = 0;
            for (int x = cell * width; x < (cell + 1) * width; ++x) {
                for (int y = 0; y < height; ++y) drawn += strip.pixel(x, y) != mask;
                // The first and last columns of each cell must be entirely mask grey.
                if (x == cell * width || x == (cell + 1) * width - 1) {
                    for (int y = 0; y < height; ++y)
                        EXPECT_EQ(strip.pixel(x, y), mask) << x << "," << y;
                }
            }
            // More than 20 drawn pixels at 1x, 80 at 2x, so an empty cell fails.
            EXPECT_GT(drawn, 20 * scale * scale) << "image " << cell;
        }
    }
}

TEST(ProgramData, EveryLanguageHasASixteenPixelFlagThatSurvivesItsBlackMask) {
    for (const auto& language : kLanguages) {
        QImageReader reader(
            QString::fromStdString((kProgramDir / "Flags" / (language + ".bmp")).string()));
        // format() reads the content, so a file of another type named .bmp fails.
        EXPECT_EQ(reader.format(), "bmp") << language;
        const QImage flag = reader.read();
        ASSERT_FALSE(flag.isNull()) << language;
        EXPECT_EQ(flag.size(), QSize(16, 16));
        // The language list treats black as transparent, so the flag's middle row has none.
        for (int x = 0; x < 16; ++x) EXPECT_NE(flag.pixel(x, 8) & 0xFFFFFF, 0u) << language;
    }
}

struct WavFacts {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

// Reads size bytes starting at at, highest address first; for example, bytes 0x44 0xAC at offset
// 24 give 0xAC44, which is 44100. bytes.at throws when the range runs past the end.
uint32_t Little(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}

std::optional<WavFacts> ReadWav(const fs::path& path) {
    const auto bytes = ReadTextFile(path.string());
    // Only the canonical 44-byte layout is accepted: RIFF at 0, "WAVEfmt " at 8 and the data chunk
    // at 36; a file with any extra chunk yields nullopt.
    if (!bytes || bytes->size() < 44 || bytes->compare(0, 4, "RIFF") != 0 ||
        bytes->compare(8, 8, "WAVEfmt ") != 0 || bytes->compare(36, 4, "data") != 0)
        return std::nullopt;
    // Offsets 20, 22, 34 and 24 hold the format, channels, bits per sample and sample rate, given
    // in the order of WavFacts' fields.
    WavFacts facts{static_cast<uint16_t>(Little(*bytes, 20, 2)),
                   static_cast<uint16_t>(Little(*bytes, 22, 2)),
                   static_cast<uint16_t>(Little(*bytes, 34, 2)),
                   Little(*bytes, 24, 4),
                   {}};
    const uint32_t dataBytes = Little(*bytes, 40, 4);
    // The data size must account for exactly the rest of the file.
    if (dataBytes + 44 != bytes->size()) return std::nullopt;
    // Samples are read in pairs of bytes; an odd trailing byte is ignored.
    for (size_t at = 44; at + 1 < bytes->size(); at += 2)
        facts.samples.push_back(static_cast<int16_t>(Little(*bytes, at, 2)));
    return facts;
}

TEST(ProgramData, SoundsAreShortAudibleMonoPcm) {
    for (const char* name : {"Start.wav", "NewMp3Found.wav"}) {
        SCOPED_TRACE(name);
        const auto wav = ReadWav(kProgramDir / "Sounds" / name);
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->format, 1);
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->bits, 16);
        EXPECT_LE(wav->rate, 22050u);
        // For mono audio, no more samples than the rate means at most one second of sound.
        EXPECT_LE(wav->samples.size(), wav->rate);
        int peak = 0;
        for (const int16_t sample : wav->samples) peak = std::max(peak, std::abs(int{sample}));
        // The loudest sample must exceed 3000 of the 32767 range, so a silent or near-silent file
        // fails.
        EXPECT_GT(peak, 3000);
    }
}

TEST(ProgramData, HelpPagesStandAlone) {
    for (const auto& [language, marker] :
         {std::pair{"English", "lang=\"en\""}, std::pair{"Arabic", "dir=\"rtl\""}}) {
        const auto page =
            ReadTextFile((kProgramDir / "Help" / (std::string(language) + ".html")).string());
        ASSERT_TRUE(page) << language;
        EXPECT_TRUE(IsUtf8(*page));
        EXPECT_NE(page->find(marker), std::string::npos) << language;
        // Nothing is fetched when the page opens: no links, pictures or scripts from elsewhere.
        for (const char* outside : {"http:", "https:", "src=", "href=", "@import"})
            EXPECT_EQ(page->find(outside), std::string::npos) << language << " " << outside;
    }
}

}  // namespace
}  // namespace vantrel
