/*
 * Finds the encoding a page declares in a <meta> tag by scanning only its first 1024 bytes, as a
 * browser prescan does. PrescanMetaCharset jumps from "<" to "<", skipping comments, ordinary tags
 * through SkipTag, and markup such as "<!", "</" or "<?". At each "<meta" it hands an
 * AttributeReader to MetaEncoding, which gathers the tag's attributes and decides whether they
 * declare a usable charset. CharsetFromContent pulls the label out of a content value, and
 * EncodingForLabel maps each label to an iconv name. Any construct left unclosed within the window
 * ends the scan with no answer.
 */
#include "core/search/meta_charset_prescan.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/search/page_encoding.h"
#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

constexpr size_t kPrescanLength = 1024;
constexpr size_t npos = std::string_view::npos;

bool IsSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct Attribute {
    std::string name;
    std::string value;
};

// Reads attributes from a tag, as browsers' prescan does; values are folded to lower case.
class AttributeReader {
public:
    // The position is where attribute reading starts, just past the tag name; the reader only
    // moves forward.
    AttributeReader(std::string_view text, size_t position) : m_text(text), m_pos(position) {}

    // The next attribute; null at the tag's ">" or at the end of the text (AtEnd then).
    std::optional<Attribute> Next();
    [[nodiscard]] size_t Position() const { return m_pos; }
    [[nodiscard]] bool AtEnd() const { return m_pos >= m_text.size(); }

private:
    void SkipSpaces() {
        while (!AtEnd() && IsSpace(m_text[m_pos])) ++m_pos;
    }
    std::optional<Attribute> Value(Attribute attribute);

    std::string_view m_text;
    size_t m_pos;
};

std::optional<Attribute> AttributeReader::Next() {
    while (!AtEnd() && (IsSpace(m_text[m_pos]) || m_text[m_pos] == '/')) ++m_pos;
    if (AtEnd() || m_text[m_pos] == '>') return std::nullopt;
    Attribute attribute;
    for (;; ++m_pos) {
        if (AtEnd()) return std::nullopt;
        const char c = m_text[m_pos];
        // An "=" at the start of a name is taken as a name character, so "=a=b" gives the name
        // "=a" with the value "b".
        if (c == '=' && !attribute.name.empty()) {
            ++m_pos;
            return Value(std::move(attribute));
        }
        if (IsSpace(c)) break;
        if (c == '/' || c == '>') return attribute;
        attribute.name += LowerAscii(c);
    }
    // After blanks the name may still take a value, so "charset = utf-8" is read whole.
    SkipSpaces();
    if (AtEnd()) return std::nullopt;
    // With no "=" the attribute has an empty value, and the position stays on the next name.
    if (m_text[m_pos] != '=') return attribute;
    ++m_pos;
    return Value(std::move(attribute));
}

std::optional<Attribute> AttributeReader::Value(Attribute attribute) {
    SkipSpaces();
    if (AtEnd()) return std::nullopt;
    const char first = m_text[m_pos];
    if (first == '"' || first == '\'') {
        // A quoted value runs to the matching quote and may hold blanks and ">". An unclosed quote
        // reaches the end and gives no attribute.
        const size_t close = m_text.find(first, m_pos + 1);
        if (close == npos) return std::nullopt;
        attribute.value = LowerAscii(m_text.substr(m_pos + 1, close - m_pos - 1));
        m_pos = close + 1;
        return attribute;
    }
    if (first == '>') return attribute;
    // An unquoted value ends at a blank or ">"; that ">" is left for Next to find.
    while (!AtEnd() && !IsSpace(m_text[m_pos]) && m_text[m_pos] != '>')
        attribute.value += LowerAscii(m_text[m_pos++]);
    // Running off the end gives null, so the caller's AtEnd check treats the tag as unfinished.
    if (AtEnd()) return std::nullopt;
    return attribute;
}

// The charset named in a meta content value: "text/html; charset=utf-8".
std::optional<std::string_view> CharsetFromContent(std::string_view content) {
    // Each "charset" occurrence is tried in turn. When no "=" follows, the search resumes past it,
    // so "charsets; charset=koi8-r" finds the second one.
    for (size_t at = content.find("charset"); at != npos; at = content.find("charset", at)) {
        size_t pos = at + 7;
        while (pos < content.size() && IsSpace(content[pos])) ++pos;
        if (pos >= content.size() || content[pos] != '=') {
            at = pos;
            continue;
        }
        ++pos;
        while (pos < content.size() && IsSpace(content[pos])) ++pos;
        // Nothing after "=" means no charset at all.
        if (pos >= content.size()) return std::nullopt;
        const char quote = content[pos];
        if (quote == '"' || quote == '\'') {
            const size_t close = content.find(quote, pos + 1);
            if (close == npos) return std::nullopt;
            return EncodingForLabel(content.substr(pos + 1, close - pos - 1));
        }
        // An unquoted label ends at a blank, a ";" or the end of the value, so "charset=utf-8;x"
        // gives "utf-8".
        const size_t end = content.find_first_of("\t\n\f\r ;", pos);
        return EncodingForLabel(content.substr(pos, end == npos ? npos : end - pos));
    }
    return std::nullopt;
}

// The encoding a <meta> tag declares, reading its attributes from `reader`.
std::optional<std::string_view> MetaEncoding(AttributeReader& reader) {
    // Only the first attribute of each name counts; later duplicates are skipped.
    std::vector<std::string> seen;
    bool gotPragma = false;
    // Unset until a charset is found. It is true when the charset came from content, which then
    // also needs http-equiv="content-type", and false when it came from a charset attribute.
    std::optional<bool> needPragma;
    std::optional<std::string_view> charset;
    while (auto attribute = reader.Next()) {
        if (std::find(seen.begin(), seen.end(), attribute->name) != seen.end()) continue;
        seen.push_back(attribute->name);
        if (attribute->name == "http-equiv") {
            gotPragma = gotPragma || attribute->value == "content-type";
        } else if (attribute->name == "content" && !charset) {
            charset = CharsetFromContent(attribute->value);
            if (charset) needPragma = true;
        } else if (attribute->name == "charset") {
            charset = EncodingForLabel(attribute->value);
            needPragma = false;
        }
    }
    if (reader.AtEnd() || !needPragma || (*needPragma && !gotPragma) || !charset)
        return std::nullopt;
    if (*charset == "UTF-16LE" || *charset == "UTF-16BE") return kUtf8;
    return charset;
}

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view lowerWord) {
    // The caller always passes pos below text.size(), so the subtraction cannot wrap.
    return text.size() - pos >= lowerWord.size() &&
           SameAsciiNoCase(text.substr(pos, lowerWord.size()), lowerWord);
}

// Skips a start or end tag's name and attributes; the position after the tag.
size_t SkipTag(std::string_view text, size_t pos) {
    while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '>') ++pos;
    // Attributes are read from the first blank or ">" after the name only to find where the tag
    // ends, so a ">" inside a quoted value does not end it.
    AttributeReader reader(text, pos);
    while (reader.Next()) {
    }
    // The position is on the closing ">" or at the end of the text. One past the end exceeds the
    // size and stops the caller's loop.
    return reader.Position() + 1;
}

}  // namespace

std::optional<std::string_view> PrescanMetaCharset(std::string_view page) {
    const std::string_view text = page.substr(0, kPrescanLength);
    for (size_t pos = text.find('<'); pos != npos && pos < text.size(); pos = text.find('<', pos)) {
        if (text.substr(pos).starts_with("<!--")) {
            // Searching from pos + 2 lets "<!-->" close on its own dashes, as browsers do.
            const size_t close = text.find("-->", pos + 2);
            if (close == npos) return std::nullopt;
            pos = close + 3;
        } else if (StartsWithNoCase(text, pos, "<meta") && pos + 5 < text.size() &&
                   (IsSpace(text[pos + 5]) || text[pos + 5] == '/')) {
            // pos + 6 skips "<meta" and the blank or "/" after it.
            AttributeReader reader(text, pos + 6);
            if (const auto encoding = MetaEncoding(reader)) return encoding;
            // An unfinished meta tag ends the scan.
            if (reader.AtEnd()) return std::nullopt;
            pos = reader.Position() + 1;
        } else if (pos + 1 < text.size() &&
                   (IsLetter(text[pos + 1]) ||
                    (text[pos + 1] == '/' && pos + 2 < text.size() && IsLetter(text[pos + 2])))) {
            pos = SkipTag(text, pos + 1);
        } else if (pos + 1 < text.size() &&
                   (text[pos + 1] == '!' || text[pos + 1] == '/' || text[pos + 1] == '?')) {
            // Any other "<!", "</" or "<?" markup is skipped to the next ">".
            const size_t close = text.find('>', pos + 2);
            if (close == npos) return std::nullopt;
            pos = close + 1;
        } else {
            // A lone "<", as in "< b" or "<3", is plain text.
            ++pos;
        }
    }
    return std::nullopt;
}

}  // namespace vantrel
