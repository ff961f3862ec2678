#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::demo {

// A site of a third shape, for adding in the window: its search page takes "q=" and lists
// album pages, each album page lists the album's .mp3 files, and "/music/" is a server folder
// listing whose sub-folders hold the files. Add it as "http://mp3vault.example/search?q={keywords}"
// following "/album/", or as "http://mp3vault.example/music/?q={keywords}" following "/music/".
inline constexpr std::string_view kVaultHost = "mp3vault.example";

// The page at `path` on the vault site; null when there is none. `origin` is how links reach
// the vault ("http://mp3vault.example" through the proxy).
[[nodiscard]] std::optional<std::string> VaultPage(std::string_view path, std::string_view query,
                                                   const std::string& origin);

}  // namespace vantrel::demo
