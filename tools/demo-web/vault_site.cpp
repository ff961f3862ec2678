/*
 * Renders the HTML pages of the vault site from the path and query alone, keeping no state.
 * VaultPage chooses the page: a search page lists kAlbums album links named from the query words,
 * and each album page lists kTracks file links under /files/. The /music/ tree is a folder listing
 * with one sub-folder per kFolders entry. Search and album pages link through `origin`, while
 * folder listings use only relative links.
 */
#include "vault_site.h"

#include <array>
#include <cctype>

#include "core/search/query_url.h"

namespace vantrel::demo {

namespace {

constexpr int kAlbums = 3;
constexpr int kTracks = 4;
// Only these sub-folder names are answered under /music/; any other path there gets null.
constexpr std::array<std::string_view, 2> kFolders = {"Live", "Studio"};

std::string Slug(std::string_view text) {
    std::string slug;
    for (const char c : text) slug += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    // Empty text gives "album"; otherwise each non-alphanumeric byte becomes '_', so "a b" gives
    // "a_b".
    return slug.empty() ? "album" : slug;
}

std::string Page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body>\n<h1>" + title + "</h1>\n" +
           body + "</body></html>\n";
}

// Album links for the words: the album pages hold the files, the result page none.
std::string SearchPage(std::string_view words, const std::string& origin) {
    std::string body = "<p><a href=\"" + origin + "/\">Home</a></p>\n<ul>\n";
    // Empty words give a result page with no album links.
    for (int album = 1; album <= kAlbums && !words.empty(); ++album) {
        // For the words "a b", album 2 is named "a_b-2".
        const std::string name = Slug(words) + "-" + std::to_string(album);
        body += "<li><a href=\"" + origin + "/album/" + name + "\">Album " + name + "</a></li>\n";
    }
    return Page("MP3 Vault: " + std::string(words), body + "</ul>\n");
}

std::string AlbumPage(std::string_view name, const std::string& origin) {
    std::string body = "<p><a href=\"" + origin + "/search?q=\">New search</a></p>\n<ol>\n";
    for (int track = 1; track <= kTracks; ++track) {
        const std::string file = std::string(name) + "-track" + std::to_string(track) + ".mp3";
        body += "<li><a href=\"" + origin + "/files/" + file + "\">" + file + "</a></li>\n";
    }
    return Page("Album " + std::string(name), body + "</ol>\n");
}

// A listing as web servers write them, with links relative to the folder.
std::string FolderListing(std::string_view folder) {
    const std::string title = "Index of /music/" + std::string(folder);
    std::string body = "<pre><a href=\"../\">../</a>\n";
    if (folder.empty()) {
        for (const std::string_view sub : kFolders)
            body += "<a href=\"" + std::string(sub) + "/\">" + std::string(sub) + "/</a>\n";
    } else {
        // The folder keeps its trailing slash, so the slash is cut before slugging: "Live/" gives
        // Live_1.mp3 to Live_4.mp3.
        const std::string stem = Slug(folder.substr(0, folder.size() - 1));
        for (int track = 1; track <= kTracks; ++track) {
            const std::string file = stem + "_" + std::to_string(track) + ".mp3";
            body += "<a href=\"" + file + "\">" + file + "</a>\n";
        }
    }
    return Page(title, body + "</pre>\n");
}

}  // namespace

std::optional<std::string> VaultPage(std::string_view path, std::string_view query,
                                     const std::string& origin) {
    if (path == "/search") return SearchPage(query, origin);
    // 7 is the length of "/album/", so a bare "/album/" is rejected; the rest of the path, slashes
    // included, becomes the album name.
    if (path.starts_with("/album/") && path.size() > 7) return AlbumPage(path.substr(7), origin);
    if (path == "/music/") return FolderListing("");
    for (const std::string_view sub : kFolders)
        if (path == "/music/" + std::string(sub) + "/") return FolderListing(path.substr(7));
    return std::nullopt;
}

}  // namespace vantrel::demo
