/*
 * Decides which encoding a fetched page is decoded in, following the order browsers use.
 * SniffPageEncoding tries a byte-order mark, then the charset that ContentTypeCharset extracts
 * from the Content-Type header, then PrescanMetaCharset, and falls back to windows-1252. Both
 * declared labels pass through EncodingForLabel, which looks up the trimmed, lowered label in a
 * sorted table. Only a byte-order mark yields a nonzero mark length.
 */
#include "core/search/page_encoding.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/search/meta_charset_prescan.h"
#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

// Browsers' labels of the encodings pages use, each with the iconv name it maps to. Labels of
// the same encoding share the browser's decoder: "gb2312" is read as GBK, "euc-kr" as its
// Windows superset, "big5" as Big5-HKSCS.
constexpr std::array<std::pair<std::string_view, std::string_view>, 84> kLabels = {{
    {"ansi_x3.4-1968", kWindows1252},
    {"ascii", kWindows1252},
    {"big5", "BIG5-HKSCS"},
    {"big5-hkscs", "BIG5-HKSCS"},
    {"cp1250", "WINDOWS-1250"},
    {"cp1251", "WINDOWS-1251"},
    {"cp1252", kWindows1252},
    {"cp1253", "WINDOWS-1253"},
    {"cp1254", "WINDOWS-1254"},
    {"cp1255", "WINDOWS-1255"},
    {"cp1256", "WINDOWS-1256"},
    {"cp1257", "WINDOWS-1257"},
    {"cp1258", "WINDOWS-1258"},
    {"cp819", kWindows1252},
    {"cp866", "IBM866"},
    {"cseuckr", "CP949"},
    {"csisolatin1", kWindows1252},
    {"csshiftjis", "WINDOWS-31J"},
    {"dos-874", "CP874"},
    {"euc-jp", "EUC-JP"},
    {"euc-kr", "CP949"},
    {"gb18030", "GB18030"},
    {"gb2312", "GBK"},
    {"gbk", "GBK"},
    {"ibm819", kWindows1252},
    {"ibm866", "IBM866"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"iso-8859-1", kWindows1252},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-11", "CP874"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8"},
    {"iso-8859-9", "WINDOWS-1254"},
    {"iso-ir-100", kWindows1252},
    {"iso8859-1", kWindows1252},
    {"iso8859-15", "ISO-8859-15"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso88591", kWindows1252},
    {"iso_8859-1", kWindows1252},
    {"iso_8859-1:1987", kWindows1252},
    {"koi8-r", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
    {"koi8_r", "KOI8-R"},
    {"l1", kWindows1252},
    {"latin1", kWindows1252},
    {"latin2", "ISO-8859-2"},
    {"mac", "MACINTOSH"},
    {"macintosh", "MACINTOSH"},
    {"ms932", "WINDOWS-31J"},
    {"ms_kanji", "WINDOWS-31J"},
    {"shift-jis", "WINDOWS-31J"},
    {"shift_jis", "WINDOWS-31J"},
    {"sjis", "WINDOWS-31J"},
    {"tis-620", "CP874"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicode-1-1-utf-8", kUtf8},
    {"unicodefffe", "UTF-16BE"},
    {"us-ascii", kWindows1252},
    {"utf-16", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-8", kUtf8},
    {"utf8", kUtf8},
    {"windows-1250", "WINDOWS-1250"},
    {"windows-1251", "WINDOWS-1251"},
    {"windows-1252", kWindows1252},
    {"windows-1253", "WINDOWS-1253"},
    {"windows-1254", "WINDOWS-1254"},
    {"windows-1255", "WINDOWS-1255"},
    {"windows-1256", "WINDOWS-1256"},
    {"windows-1257", "WINDOWS-1257"},
    {"windows-1258", "WINDOWS-1258"},
    {"windows-874", "CP874"},
}};

bool IsLabelBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Blanks are dropped from both ends only, so "utf 8" stays unknown.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsLabelBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsLabelBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<PageEncoding> ByteOrderMark(std::string_view page) {
    // The UTF-8 mark is three bytes and the UTF-16 marks two; the returned length lets the decoder
    // skip the mark.
    if (page.starts_with("\xEF\xBB\xBF")) return PageEncoding{kUtf8, 3};
    if (page.starts_with("\xFE\xFF")) return PageEncoding{"UTF-16BE", 2};
    if (page.starts_with("\xFF\xFE")) return PageEncoding{"UTF-16LE", 2};
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> EncodingForLabel(std::string_view label) {
    // The label is trimmed, then lowered: " UTF8 " looks up "utf8".
    const std::string key = LowerAscii(Trimmed(label));
    // The binary search uses plain byte order, so kLabels must stay sorted by label in that order,
    // where "iso-8859-10" precedes "iso-8859-2". The count in its type must match its entries.
    const auto found = std::lower_bound(
        kLabels.begin(), kLabels.end(), key,
        [](const auto& entry, const std::string& wanted) { return entry.first < wanted; });
    // Only an exact match counts; lower_bound alone would return the next label up.
    if (found == kLabels.end() || found->first != key) return std::nullopt;
    return found->second;
}

std::string ContentTypeCharset(std::string_view contentType) {
    // Each parameter after a ";" is tried in turn, and the first one named charset, in any case
    // and with blanks around it, wins.
    for (size_t semicolon = contentType.find(';'); semicolon != std::string_view::npos;
         semicolon = contentType.find(';', semicolon + 1)) {
        std::string_view parameter = contentType.substr(semicolon + 1);
        parameter = parameter.substr(0, parameter.find(';'));
        const size_t equals = parameter.find('=');
        // A parameter without "=" is passed over.
        if (equals == std::string_view::npos ||
            !SameAsciiNoCase(Trimmed(parameter.substr(0, equals)), "charset"))
            continue;
        std::string_view value = Trimmed(parameter.substr(equals + 1));
        // Quotes are removed, and an unclosed quote keeps the rest of the value. The case is left
        // as sent.
        if (value.starts_with('"')) value = value.substr(1, value.find('"', 1) - 1);
        return std::string(value);
    }
    return {};
}

PageEncoding SniffPageEncoding(std::string_view page, std::string_view contentType) {
    // A byte-order mark outranks any declaration.
    if (const auto bom = ByteOrderMark(page)) return *bom;
    // An unknown header charset falls through to the meta prescan.
    if (const auto declared = EncodingForLabel(ContentTypeCharset(contentType)))
        return {*declared, 0};
    if (const auto meta = PrescanMetaCharset(page)) return {*meta, 0};
    // With no usable declaration, the page is read as windows-1252.
    return {kWindows1252, 0};
}

}  // namespace vantrel
