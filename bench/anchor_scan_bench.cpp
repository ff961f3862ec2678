// Times link extraction (HTML5 parse, decoding, resolving) on a result page held in memory, or
// writes such a page.
//   anchor_scan_bench --generate FILE [MIB]   write a page of MIB MiB (64 by default)
//   anchor_scan_bench FILE                    parse FILE, print MB/s and the links found
//   anchor_scan_bench --count FILE            read and parse FILE once, print the links found
//                                             (timed and measured from outside as a whole
//                                             process)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/search/link_extractor.h"

namespace {

constexpr int kRounds = 5;
constexpr const char* kPageUrl = "http://site.example/index.asp?s=x&start=1";

size_t LinkCount(const std::string& page) {
    return vantrel::ExtractLinks(page, kPageUrl, "text/html; charset=utf-8").size();
}

// A result page like the sites': rows of markup with an anchor every few hundred bytes, some
// in capitals, some single-quoted, some relative, some with entities, and anchors without href.
std::string Row(size_t n) {
    std::string row = "<tr class=\"result\"><td>" + std::to_string(n) +
                      "</td><td><span>Artist name and song title of this file</span></td>";
    switch (n % 4) {
        case 0:
            row += "<td><a href=\"http://mp3host1.example/music/Song_" + std::to_string(n) +
                   ".mp3\" title=\"download\">get</a></td>";
            break;
        case 1:
            row += "<td><A HREF='mp3/Track_" + std::to_string(n) + ".MP3'>get</A></td>";
            break;
        case 2:
            row += "<td><a class=\"more\" href=\"index.asp?s=x&amp;start=" + std::to_string(n) +
                   "\">more</a></td>";
            break;
        default:
            row += "<td><a name=\"r" + std::to_string(n) + "\">#</a><b>no link</b></td>";
    }
    return row + "<td>3.4 MB</td><td>128 kbit/s</td></tr>\n";
}

int Generate(const char* path, size_t mebibytes) {
    std::ofstream out(path, std::ios::binary);
    const size_t target = mebibytes << 20;
    size_t written = 0;
    for (size_t n = 0; written < target; ++n) {
        const std::string row = Row(n);
        out << row;
        written += row.size();
    }
    return out ? 0 : 1;
}

// The whole file in one read, as a page fetched into memory is.
std::string ReadPage(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string page(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    if (page.empty() || !in.read(page.data(), static_cast<std::streamsize>(page.size()))) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return {};
    }
    return page;
}

int Count(const char* path) {
    const std::string page = ReadPage(path);
    if (page.empty()) return 1;
    std::printf("%zu\n", LinkCount(page));
    return 0;
}

int Parse(const char* path) {
    const std::string page = ReadPage(path);
    if (page.empty()) return 1;
    double best = 1e30;
    size_t links = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto started = std::chrono::steady_clock::now();
        links = LinkCount(page);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        best = std::min(best, took.count());
    }
    std::printf("%.1f MB/s %zu links %.3f s\n", page.size() / best / 1e6, links, best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--generate")
        return Generate(argv[2], argc > 3 ? std::stoul(argv[3]) : 64);
    if (argc == 3 && std::string(argv[1]) == "--count") return Count(argv[2]);
    if (argc == 2) return Parse(argv[1]);
    std::fputs("usage: anchor_scan_bench --generate FILE [MIB] | --count FILE | FILE\n", stderr);
    return 2;
}
