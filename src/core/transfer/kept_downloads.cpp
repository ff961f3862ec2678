/*
 * Keeps the list of unfinished downloads as a versioned text file and reads it back strictly.
 * Format writes a header line, one escaped, tab-separated line of ten fields per download and a
 * closing "end N" count. Parse rejects the whole text for any malformed line, a wrong count or
 * text after the end line. Load turns a rejected or unreadable file into an empty list and moves
 * it aside. ReadPartFigures and FillSize refresh a download's figures from its part file and the
 * validators kept beside it.
 */
#include "core/transfer/kept_downloads.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <system_error>

#include "core/app/user_folders.h"
#include "core/text/text_file.h"
#include "core/transfer/part_validators.h"
#include "core/transfer/response_head.h"

namespace vantrel {
namespace {

constexpr std::string_view kHeader = "vantrel downloads 1";
// Field order: url, file name, music folder, part path, bytes, etag, last modified, state, error,
// size.
constexpr size_t kFields = 10;

// A known size is never overwritten; an unknown one (-1) takes the validators' length only when
// they exist and carry one.
void TakeSize(KeptDownload& download, const std::optional<PartValidators>& validators) {
    if (download.size < 0 && validators && validators->length) download.size = *validators->length;
}
// A line written before the size was kept ends after the error field.
constexpr size_t kFieldsWithoutSize = 9;

// '%' is escaped too, so every '%' in the file starts an escape and Unescape restores the text
// exactly: "a\tb%" becomes "a%09b%25".
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '%') {
            out += "%25";
        } else if (c == '\t') {
            out += "%09";
        } else if (c == '\n') {
            out += "%0A";
        } else if (c == '\r') {
            out += "%0D";
        } else {
            out += c;
        }
    }
    return out;
}

// Only uppercase hex digits count, matching what Escape writes.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Any "%XX" with two uppercase hex digits decodes to its byte, not only the four Escape writes. A
// '%' without two characters after it, as in "ab%4", fails the whole field.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Empty fields are kept: n tabs always give n+1 fields, and an empty line gives one empty field,
// which ParseLine rejects by its count.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool ParseLine(const std::string& line, KeptDownload& download) {
    const std::vector<std::string> raw = Split(line);
    // Fields are counted before unescaping, so an escaped tab never splits a field.
    if (raw.size() != kFields && raw.size() != kFieldsWithoutSize) return false;
    std::vector<std::string> fields(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        if (!Unescape(raw[i], fields[i])) return false;
    const auto bytes = ResponseHead::ParseCount(fields[4]);
    // A line is rejected when its byte count does not parse, its state is neither "paused" nor
    // "failed", or its url is empty.
    if (!bytes || (fields[7] != "paused" && fields[7] != "failed") || fields[0].empty())
        return false;
    std::optional<int64_t> size = -1;
    // A nine-field line, or a size field reading exactly "-1", leaves the size unknown without
    // parsing it.
    if (raw.size() == kFields && fields[9] != "-1") size = ResponseHead::ParseCount(fields[9]);
    if (!size) return false;
    // The braces follow the order of KeptDownload's members, so reordering either one breaks this.
    download = {fields[0], fields[1], fields[2], fields[3],
                *bytes,    fields[5], fields[6], fields[7] == "failed",
                fields[8], *size};
    return true;
}

}  // namespace

void ReadPartFigures(KeptDownload& download) {
    std::error_code error;
    // A missing or unreadable part file reports an error instead of throwing and counts as 0
    // bytes.
    const auto size = std::filesystem::file_size(download.partPath, error);
    download.bytes = error ? 0 : static_cast<int64_t>(size);
    const auto validators = PartValidators::Load(download.partPath);
    download.etag = validators ? validators->etag : std::string();
    download.lastModified = validators ? validators->lastModified : std::string();
    TakeSize(download, validators);
}

void FillSize(KeptDownload& download) {
    // The validators are read from the disk only when the size is still unknown.
    if (download.size < 0) TakeSize(download, PartValidators::Load(download.partPath));
}

std::filesystem::path KeptDownloads::DefaultFile() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path folder;
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require.
    if (state && std::filesystem::path(state).is_absolute()) {
        folder = state;
    } else {
        folder = std::filesystem::path(UserFolders::FromEnvironment().Home()) / ".local/state";
    }
    return folder / "vantrel" / "downloads";
}

// Every line is written with all ten fields, so saving a list that was read from nine-field lines
// rewrites them in the current form. Two downloads give the header, two lines and "end 2".
std::string KeptDownloads::Format(const std::vector<KeptDownload>& downloads) {
    std::string text = std::string(kHeader) + "\n";
    for (const KeptDownload& d : downloads) {
        const std::string fields[] = {d.url,
                                      d.fileName,
                                      d.musicDir,
                                      d.partPath,
                                      std::to_string(d.bytes),
                                      d.etag,
                                      d.lastModified,
                                      d.failed ? "failed" : "paused",
                                      d.error,
                                      std::to_string(d.size)};
        // A tab goes before each field except the first.
        for (size_t i = 0; i < kFields; ++i) text += (i ? "\t" : "") + Escape(fields[i]);
        text += "\n";
    }
    return text + "end " + std::to_string(downloads.size()) + "\n";
}

// On false, downloads may still hold the entries read before the failing line.
bool KeptDownloads::Parse(const std::string& text, std::vector<KeptDownload>& downloads) {
    downloads.clear();
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader) return false;
    while (std::getline(lines, line)) {
        if (line.starts_with("end ")) {
            const auto count = ResponseHead::ParseCount(line.substr(4));
            // The count must equal the lines read and nothing may follow the end line: "end 2"
            // after three lines fails, as does a further line after "end 3".
            return count && static_cast<size_t>(*count) == downloads.size() &&
                   !std::getline(lines, line);
        }
        KeptDownload download;
        if (!ParseLine(line, download)) return false;
        downloads.push_back(std::move(download));
    }
    // Text without an end line is rejected even when every line parsed.
    return false;  // cut short before its last line
}

std::vector<KeptDownload> KeptDownloads::Load() const {
    // The file is read only up to 16 MiB (16 << 20 bytes).
    const FileRead read = ReadRegularFile(m_file, size_t{16} << 20);
    // A missing file is the normal first run: an empty list, with nothing renamed.
    if (read.status == FileRead::Status::Missing) return {};
    std::vector<KeptDownload> downloads;
    if (read.status == FileRead::Status::Read && Parse(read.text, downloads)) return downloads;
    std::error_code ignored;
    std::filesystem::rename(m_file, m_file.string() + ".bad", ignored);
    return {};
}

bool KeptDownloads::Save(const std::vector<KeptDownload>& downloads) const {
    return WriteTextFileAtomically(m_file, Format(downloads));
}

}  // namespace vantrel
