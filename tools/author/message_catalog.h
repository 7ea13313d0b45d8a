// The messages of milim-author as a table: each with a stable identifier, its English form with
// numbered places ({1}, {2}, ...) for what varies, and its Hebrew form, so that a page in Hebrew
// shows every message of the tool in Hebrew beside the same English. A message is told apart by
// its English form: the tool keeps writing its messages as it always did, and the table names
// each one and the parts that vary.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace milim::author {

struct MessageTemplate {
  std::string_view id;       // stable, for a page and its tests: "answer-longer-than-blank"
  std::string_view english;  // as the tool writes it, with {1}, {2}, ... for what varies
  std::string_view hebrew;   // the same in Hebrew, with some or all of the same places
};

// Every message, the more particular before the more general that would also match it.
std::span<const MessageTemplate> MessageTemplates();

// A message as its template and what stands in its places.
struct MessageText {
  std::string_view id;
  std::vector<std::string> args;  // {1} is args[0]
};

// The template a message of the tool was written from; nullopt for none.
std::optional<MessageText> ClassifyMessage(std::string_view message);

// A template's text with its places filled; the Hebrew form puts the tool's English words for
// points, kinds and texts (the `args` that name them) into Hebrew too.
std::string FillEnglish(const MessageTemplate& t, const std::vector<std::string>& args);
std::string FillHebrew(const MessageTemplate& t, const std::vector<std::string>& args);

// The template of an identifier; null for none.
const MessageTemplate* FindMessageTemplate(std::string_view id);

// The Hebrew of a message; the English message itself when no template matches it.
std::string HebrewMessage(std::string_view message);

}  // namespace milim::author
