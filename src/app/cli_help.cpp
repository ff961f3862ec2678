/*
 * Holds the help texts as constant tables and prints them to the stream it is given. Each entry of
 * the command table gives both its line in the program's command list and its own help page, and
 * the exit-code text is added to both, so the two kinds of page state the same codes. Adding an
 * entry to kCommands therefore lists the command and makes its page reachable by name. UsageError
 * writes a command-line problem to stderr with a pointer to the matching help and returns 2, which
 * callers pass on as the exit status.
 */
#include "app/cli_help.h"

#include "core/app/project_identity.h"

namespace vantrel::cli {
namespace {

// One command's help: the name PrintCommand matches exactly, the synopsis printed after "usage:
// vantrel-cli ", the summary for the program's command list and the details of its own page. All
// four are views of literals, so the table can be constexpr.
struct CommandText {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    std::string_view details;
};

// The order here is the order of the program's command list. PrintCommand stops at the first
// matching name, so a name given twice would only ever show its first page. Every details text
// ends in a newline, which PrintCommand relies on before adding the blank line. The continuation
// lines of the download synopsis start with 28 spaces: "usage: vantrel-cli " is 19 characters and
// "download " 9 more, so "[--limit-rate" lines up under "[--dir".
constexpr CommandText kCommands[] = {
    {"info", "info [URL]",
     "print the program's folders, the settings as loaded and the language; or probe one file",
     "Without URL, prints one line per item, name and value separated by a tab: the program\n"
     "folder, the data folder (languages, flags, sounds, help), the temporary folder, the\n"
     "settings file, the stored settings (the music folder among them) and the language in\n"
     "force.\n"
     "\n"
     "With the URL of an .mp3 file, probes it as a search probes a found file (its first bytes\n"
     "only) and prints the JSON object of \"search --json\" for it. Exits with 1 when the\n"
     "file cannot be downloaded (missing, refused, not an MP3).\n"},
    {"search", "search [--site1 URL] [--site2 URL] [--json] ARTIST SONG",
     "search every site that is on for a song and list every file found",
     "Crawls every result page of every site that is on (see \"engines\"), all at once, probes\n"
     "every listed file (16 at once) and prints one line per file: status, size in bytes,\n"
     "file name and URL, separated by tabs. Progress, and why a result page could not be\n"
     "read, go to standard error. ARTIST or SONG may be empty (\"\"), not both. Exits with 1\n"
     "when no site gave a result page.\n"
     "\n"
     "options (given, only the sites they name are searched):\n"
     "  --site1 URL   search the first seed site, at this query page instead of its own\n"
     "  --site2 URL   search the second seed site, at this query page instead of its own\n"
     "\n"
     "  --json        print one JSON object a line (JSON Lines) per file instead, with the keys\n"
     "                url, name, status, size (bytes), title, artist, album, length\n"
     "                (seconds), bitrate (kbit/s, the average of a variable rate), vbr (true\n"
     "                or false), copies (files found of the same song), licence (its short\n"
     "                name), licence_url and page (the song's page at its service); what is\n"
     "                not known is null\n"},
    {"engines",
     "engines [add NAME TEMPLATE [--page-param NAME] [--follow TEXT] [--home URL]"
     " | add NAME --archive ROOT [--home URL]\n"
     "                            | add NAME --openverse ROOT | --jamendo ROOT --client-id ID"
     " | --ccmixter ROOT\n"
     "                            | remove NAME | enable NAME | disable NAME]",
     "list or change the search sites",
     "Without a change, prints one line per site of the user's list (the one the window's\n"
     "Search Engine page shows): on or off, name, query template, page parameter and follow\n"
     "text and kind (html, archive, openverse, jamendo or ccmixter; a site of another kind than\n"
     "html shows its address root as its template),\n"
     "separated by tabs. A template is an http:// or https:// address holding\n"
     "{artist}, {song}, {keywords} or {type}, each replaced by its percent-encoded key words.\n"
     "\n"
     "  add NAME TEMPLATE   add a site, on\n"
     "    --page-param NAME the query parameter that numbers result pages (default start)\n"
     "    --follow TEXT     also list the .mp3 links of same-host pages whose links hold TEXT\n"
     "    --home URL        the site's home page\n"
     "  add NAME --archive ROOT\n"
     "                      add an Internet Archive site whose interfaces answer below ROOT\n"
     "                      (https://archive.org, a mirror or a local stand-in)\n"
     "  add NAME --openverse ROOT\n"
     "                      add an Openverse site (https://api.openverse.org)\n"
     "  add NAME --jamendo ROOT --client-id ID\n"
     "                      add a Jamendo site (https://api.jamendo.com) with the client id\n"
     "                      Jamendo gives applications free at https://devportal.jamendo.com/\n"
     "  add NAME --ccmixter ROOT\n"
     "                      add a ccMixter site (https://ccmixter.org)\n"
     "  remove NAME         remove a site\n"
     "  enable NAME         switch a site on\n"
     "  disable NAME        switch a site off\n"},
    {"links", "links URL | links --page FILE BASE_URL [--content-type TYPE]",
     "list the .mp3 links of one page and the page a crawl visits next",
     "Fetches URL as a crawl does and prints every .mp3 link it finds, one per line, then\n"
     "\"next<TAB>URL\" for the result page that would be crawled next.\n"
     "\n"
     "With --page, reads the page from FILE (\"-\": standard input) instead, as if it had\n"
     "been fetched from BASE_URL with the Content-Type TYPE, and prints its .mp3 links.\n"},
    {"download",
     "download [--dir DIR] [--replace | --skip-existing] [--max-parallel N]\n"
     "                            [--limit-rate RATE] [--checksum=md5=HEX] [-i FILE] URL...",
     "download files into the music folder, all or N at once",
     "Downloads every URL, one worker each, all at once or N at once, into the music folder\n"
     "(the stored setting, else the default); the others wait and start, in the order given,\n"
     "as running ones end. Progress goes to standard error; one line per URL follows, in the\n"
     "order given: \"done<TAB>path<TAB>URL\" or \"failed<TAB>URL<TAB>error\". A file already\n"
     "there with the size the server announces is done without fetching it again.\n"
     "Ctrl+C, SIGTERM and SIGHUP stop the downloads and keep their unfinished files, which\n"
     "the same command goes on with later; a second Ctrl+C ends at once.\n"
     "\n"
     "options:\n"
     "  --dir DIR             download into DIR instead of the music folder\n"
     "  --replace             fetch again files that already exist and differ from the\n"
     "                        server's (such a file fails otherwise)\n"
     "  --skip-existing       keep every file that already exists, as it is, without\n"
     "                        asking the server\n"
     "  --max-parallel N      run at most N downloads at once, 1 to 500 (default: all)\n"
     "  --limit-rate RATE     take in at most RATE bytes a second over all downloads\n"
     "                        together; K, M and G multiply by 1024 (200K, 1.5M)\n"
     "  --checksum=ALG=HEX    the md5 or sha1 the one URL's file must have\n"
     "                        (md5=HEX or sha1=HEX); a file that does not match is\n"
     "                        fetched again once, then fails and is deleted\n"
     "  -i, --input-file FILE also download the addresses of FILE (\"-\": standard\n"
     "                        input), one a line; blank lines and lines starting\n"
     "                        with # are skipped; \"URL<TAB>md5=HEX\" gives a checksum\n"
     "\n"
     "A download address of an archive site (ROOT/download/ITEM/FILE) is checked\n"
     "against the checksums of the item's file list.\n"},
};

// The 2 listed here is the value UsageError returns.
constexpr std::string_view kExitCodes =
    "exit status:\n"
    "  0   success\n"
    "  1   a failure: some download failed, an address list or a page could not be read,\n"
    "      no site gave a result page, nothing to search, or the results could not be\n"
    "      written\n"
    "  2   usage error: unknown command or option, missing or extra arguments\n"
    "  129, 130, 143  download ended by SIGHUP, SIGINT (Ctrl+C) or SIGTERM\n";

// Writes exactly text.size() bytes. A string_view need not end in a null, so it cannot go to
// fputs, and passing it to fwrite also keeps any '%' from being read as a format.
void Put(std::string_view text, std::FILE* out) {
    std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace

void CliHelp::PrintProgram(std::FILE* out) {
    Put("usage: vantrel-cli [COMMAND [ARGS]]\n"
        "       vantrel-cli COMMAND --help | --help | --version\n"
        "\n"
        "Options take their value as --opt=VALUE or --opt VALUE; -- ends the options.\n"
        "\n"
        "Finds MP3 files on the search sites and downloads them, as the Vantrel window does.\n"
        "Without a command, runs info.\n"
        "\n"
        "commands:\n",
        out);
    // "%-9.*s" takes the name's length as its precision, because the view has no terminating null,
    // and pads it to 9 columns. With the two leading spaces and the separating space, every
    // summary starts in column 12: "info" gets 5 spaces of padding, and "download", the longest
    // name at 8 letters, gets 1.
    for (const CommandText& command : kCommands)
        std::fprintf(out, "  %-9.*s %.*s\n", static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.summary.size()),
                     command.summary.data());
    Put("\n"
        "options:\n"
        "  -h, --help      print this help, or a command's help after the command\n"
        "  -V, --version   print the version\n"
        "\n",
        out);
    // The exit codes come last, before the proxy note, just as they end each command's page.
    Put(kExitCodes, out);
    Put("\nHTTP goes through the proxies of http_proxy, https_proxy and no_proxy.\n"
        "See vantrel-cli(1).\n",
        out);
}

// A linear search over kCommands by exact name. When no entry matches, nothing is written to out
// and the caller gets false.
bool CliHelp::PrintCommand(std::string_view name, std::FILE* out) {
    for (const CommandText& command : kCommands) {
        if (command.name != name) continue;
        // The synopsis is printed through a precision for the same reason as in the list. The
        // "\n\n" leaves a blank line before the details.
        std::fprintf(out, "usage: vantrel-cli %.*s\n\n", static_cast<int>(command.synopsis.size()),
                     command.synopsis.data());
        Put(command.details, out);
        Put("\n", out);
        Put(kExitCodes, out);
        return true;
    }
    return false;
}

void CliHelp::PrintVersion(std::FILE* out) {
    std::fprintf(out, "vantrel-cli %s\n", identity::kVersion);
}

// For example, ("engines", "unknown change 'x'") prints "vantrel-cli: engines: unknown change 'x'"
// and then "Try 'vantrel-cli engines --help'.". With an empty command both parts drop out, giving
// "vantrel-cli: PROBLEM" and "Try 'vantrel-cli --help'.".
int CliHelp::UsageError(std::string_view command, const std::string& problem) {
    const std::string where = command.empty() ? "" : std::string(command) + ": ";
    const std::string help = command.empty() ? "" : " " + std::string(command);
    std::fprintf(stderr, "vantrel-cli: %s%s\nTry 'vantrel-cli%s --help'.\n", where.c_str(),
                 problem.c_str(), help.c_str());
    // The usage-error status of kExitCodes, which RunEngines, for one, returns directly as its
    // exit status.
    return 2;
}

}  // namespace vantrel::cli
