#include "core/search/utf8_page_text.h"

#include <iconv.h>

#include <array>
#include <cerrno>

#include "core/search/page_encoding.h"

namespace vantrel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// windows-1252 as browsers read it: Latin-1 but for 0x80..0x9F, where its five undefined bytes
// stand for the control characters of the same number. Done here rather than through iconv,
// which refuses those five bytes, so that the fallback encoding can never fail.
std::string FromWindows1252(std::string_view bytes) {
    static constexpr std::array<char16_t, 32> kHigh = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
    }
    return out;
}

class Iconv {
public:
    explicit Iconv(std::string_view encoding)
        : m_handle(iconv_open("UTF-8", std::string(encoding).c_str())) {}
    ~Iconv() {
        if (Ok()) iconv_close(m_handle);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    [[nodiscard]] bool Ok() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    [[nodiscard]] std::string Convert(std::string_view bytes);

private:
    iconv_t m_handle;
};

std::string Iconv::Convert(std::string_view bytes) {
    std::string out;
    std::array<char, 16384> buffer{};
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t result = iconv(m_handle, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // An invalid or cut-off sequence: one replacement character for its first byte, then on.
        out += kReplacement;
        ++in;
        --inLeft;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

std::string Utf8PageText(std::string_view bytes, std::string_view encoding) {
    if (encoding == kUtf8) return std::string(bytes);
    if (encoding == kWindows1252) return FromWindows1252(bytes);
    Iconv converter(encoding);
    if (!converter.Ok()) return FromWindows1252(bytes);
    return converter.Convert(bytes);
}

}  // namespace vantrel
