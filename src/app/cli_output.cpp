/*
 * Writes results to standard output and remembers the reason of the first failed write.
 * CheckStandardOutput can then turn a successful exit status into a failure when output was lost.
 * Field keeps each tab-separated field on its line.
 */
#include "app/cli_output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vantrel::cli {
namespace {

// The errno of the first failed write to standard output; 0 while none failed.
int g_nOutputError = 0;

}  // namespace

std::string Field(std::string_view text) {
    std::string field(text);
    for (char& c : field)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return field;
}

void Out(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // errno is cleared first so that a value left by an earlier call is not taken for this write's
    // reason; EIO is used when vfprintf sets none.
    errno = 0;
    if (std::vfprintf(stdout, format, arguments) < 0 && g_nOutputError == 0)
        g_nOutputError = errno != 0 ? errno : EIO;
    va_end(arguments);
}

int CheckStandardOutput(int status) {
    errno = 0;
    if (std::fflush(stdout) != 0 && g_nOutputError == 0) g_nOutputError = errno != 0 ? errno : EIO;
    // A failure that no write reported, seen only in the stream's error flag, counts as EIO.
    if (g_nOutputError == 0 && std::ferror(stdout) != 0) g_nOutputError = EIO;
    if (g_nOutputError == 0) return status;
    std::fprintf(stderr, "vantrel-cli: writing the results to standard output failed: %s\n",
                 std::strerror(g_nOutputError));
    // A failing status is kept as it is; only success becomes 1.
    return status == 0 ? 1 : status;
}

}  // namespace vantrel::cli
