/*
 * Packs a file's bytes into the fragment of a link and unpacks such data again. Compression comes
 * first and base64url second, so the way back decodes the text before it inflates. Both steps back
 * give nullopt on bad input rather than part of the data.
 */
#include "share_link.h"

#include <zlib.h>

namespace milim::author {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int ValueOf(char c) {
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string Base64Url(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[k]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  if (bytes.size() - i == 1) {
    // One byte left over gives two characters: 0x4D splits into 19 and 16, which is "TQ".
    const unsigned v = byte(i) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (bytes.size() - i == 2) {
    const unsigned v = byte(i) << 16 | byte(i + 1) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
  // A single character left over holds 6 bits, too few for a byte, so no input encodes to such a
  // length.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    const int d = ValueOf(c);
    if (d < 0) return std::nullopt;
    v = (v << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

std::string Compress(std::string_view bytes) {
  // compressBound gives the worst case; compress2 then sets size to the length written, and the
  // resize cuts off the rest.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
  out.resize(size);
  return out;
}

std::optional<std::string> Decompress(std::string_view packed, std::size_t most) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    // The check runs after each buffer, so out passes `most` by at most 16384 bytes; the changed
    // status ends the loop and fails the test below, even if the stream had just ended.
    if (out.size() > most) status = Z_BUF_ERROR;  // more than a link may carry
  }
  // A truncated stream never reaches Z_STREAM_END, and bytes left behind a complete one are
  // refused too.
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

std::string ShareFragment(std::string_view name, std::string_view bytes) {
  return "file=" + std::string(name) + "&z=" + Base64Url(Compress(bytes));
}

std::string ShareLink(std::string_view site, std::string_view name, std::string_view bytes) {
  // Without a "#" this is npos, and substr keeps the whole address.
  const std::size_t hash = site.find('#');
  return std::string(site.substr(0, hash)) + "#" + ShareFragment(name, bytes);
}

}  // namespace milim::author
