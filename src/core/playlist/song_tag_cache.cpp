/*
 * Keeps tags per file name in a map, each entry with the size and change time the file had, and
 * stores the map as tab-separated lines under a version line. Load parses each line, skips any
 * without exactly nine fields or with bad numbers, and feeds the rest through Store before
 * clearing the changed flag. Save writes the fields in the order Load reads them, escaped so that
 * tabs and line ends inside texts cannot split a line. Find returns nothing when the size or time
 * differs.
 */
#include "core/playlist/song_tag_cache.h"

#include <charconv>
#include <string_view>
#include <unordered_set>

#include "core/text/text_file.h"

namespace vantrel {
namespace {

// A cache of an earlier form is read as none: its songs' page and licence were never read.
constexpr std::string_view kFirstLine = "vantrel song tags 2";
constexpr size_t kLargestFile = 16 << 20;
constexpr size_t kFieldCount = 9;

// Tabs, line ends and backslashes inside a field are written as "\t", "\n", "\r" and "\\".
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the end is kept as it is; an escaped character other than t, n or r
        // stands for itself, so "\\\\" gives one backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        // When no tab is left, tab - start is larger than what remains, so substr takes the rest;
        // an empty line gives one empty field.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text such as "12x"; empty text fails in from_chars.
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::filesystem::path SongTagCache::FileBeside(const std::string& tempDir) {
    // "/home/u/.cache/vantrel/tmp" gives "/home/u/.cache/song-tags". With a trailing '/', that
    // slash counts as one level.
    return std::filesystem::path(tempDir).parent_path().parent_path() / "song-tags";
}

std::optional<SongTags> SongTagCache::Find(const MusicFile& file) const {
    const auto it = m_entries.find(file.strName);
    if (it == m_entries.end() || it->second.nSize != file.nSize ||
        it->second.nModified != file.nModified)
        return std::nullopt;
    return it->second.tags;
}

void SongTagCache::Store(const MusicFile& file, SongTags tags) {
    m_entries.insert_or_assign(file.strName, Entry{file.nSize, file.nModified, std::move(tags)});
    m_bChanged = true;
}

void SongTagCache::KeepOnly(const std::vector<MusicFile>& files) {
    // The set holds views into `files`, which must outlive the erase below.
    std::unordered_set<std::string_view> names;
    for (const MusicFile& file : files) names.insert(file.strName);
    if (std::erase_if(m_entries,
                      [&names](const auto& entry) { return !names.contains(entry.first); }) > 0)
        m_bChanged = true;
}

void SongTagCache::Load(const std::filesystem::path& path) {
    const FileRead read = ReadRegularFile(path, kLargestFile);
    std::string_view text = read.text;
    if (read.status != FileRead::Status::Read || !text.starts_with(kFirstLine)) return;
    // The version line itself parses as one field and is skipped like any bad line.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::vector<std::string_view> fields = Fields(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        MusicFile file;
        SongTags tags;
        if (fields.size() != kFieldCount || !ParseNumber(fields[1], file.nSize) ||
            !ParseNumber(fields[2], file.nModified) || !ParseNumber(fields[3], tags.nSeconds))
            continue;
        file.strName = Unescaped(fields[0]);
        tags.strTitle = Unescaped(fields[4]);
        tags.strArtist = Unescaped(fields[5]);
        tags.strAlbum = Unescaped(fields[6]);
        tags.strPageUrl = Unescaped(fields[7]);
        tags.strLicenceUrl = Unescaped(fields[8]);
        Store(file, std::move(tags));
    }
    // The Store calls above set the flag; clearing it marks the map as matching the file just
    // read.
    m_bChanged = false;
}

bool SongTagCache::Save(const std::filesystem::path& path) const {
    std::string text(kFirstLine);
    text += '\n';
    for (const auto& [name, entry] : m_entries) {
        text += Escaped(name) + '\t' + std::to_string(entry.nSize) + '\t' +
                std::to_string(entry.nModified) + '\t' + std::to_string(entry.tags.nSeconds) +
                '\t' + Escaped(entry.tags.strTitle) + '\t' + Escaped(entry.tags.strArtist) + '\t' +
                Escaped(entry.tags.strAlbum) + '\t' + Escaped(entry.tags.strPageUrl) + '\t' +
                Escaped(entry.tags.strLicenceUrl) + '\n';
    }
    return ReplaceTextFile(path, text);
}

}  // namespace vantrel
