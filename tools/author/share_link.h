// A link that carries a game file to a class: the game page's address with the file in its
// fragment (#...), which the browser never sends to a server. The fragment is
// "file=NAME&z=DATA": NAME the game's name of the file (which tells the exercise and level),
// DATA the file compressed in the zlib format (deflate at level 9, with its Adler-32 check) and
// written in base64url without padding. The game page (web/milim-link.js) reads it, and the
// editor page writes the same bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace milim::author {

// The site that `milim-author link` names when none is given: `make web-serve`'s.
inline constexpr std::string_view kDefaultSite = "http://127.0.0.1:8000/";

// A link carries a file of at most this many bytes, as the page takes a file.
inline constexpr std::size_t kMostLinkedBytes = 1 << 20;

std::string Base64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);

// The zlib format at level 9, and back (nullopt for a damaged or truncated stream, or one that
// holds more than `most` bytes).
std::string Compress(std::string_view bytes);
std::optional<std::string> Decompress(std::string_view packed, std::size_t most);

// "file=NAME&z=DATA" for the file's bytes.
std::string ShareFragment(std::string_view name, std::string_view bytes);
// The site's address with the fragment (any fragment the address had is replaced).
std::string ShareLink(std::string_view site, std::string_view name, std::string_view bytes);

}  // namespace milim::author
