/*
 * Checks how script text becomes commands: Parse returns a variant holding either a whole Script
 * or one ScriptError with a line number and a message. Each test feeds it literal text, asserts
 * which alternative came back, and only then reads it with std::get, which throws on the wrong
 * one. Accepted text is compared command by command, refused text by exact line and wording. The
 * range limits are covered from both sides, by values just outside in one table and the end values
 * themselves in another. The tests share no state, so their order does not matter.
 */
#include "headless/script.h"

#include <gtest/gtest.h>

namespace milim::platform::script {
namespace {

using Kind = Command::Kind;

TEST(ScriptParse, ReadsEveryCommand) {
  // The '#' after a space on the key line starts a comment, while the one touching the letter on
  // the type line is typed as a key. The one "\r\n" ending must not add a key either.
  const auto parsed = Parse(
      "# a comment\n"
      "\n"
      "key Enter esc Up F11 a Z 7 ? \xD7\x90 \xD7\xAA   # trailing comment\r\n"
      "type ab \xD7\x91#\n"
      "wait 250\n"
      "shot out dir/x.png\n"
      "mouse -3 12\n"
      "point 17 140\n"
      "click\n"
      "button down\n"
      "key CtrlBreak\n");
  ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).message;
  const Script& s = std::get<Script>(parsed);
  EXPECT_TRUE(s.uses_mouse);
  // The meaning of a and b follows the kind: ascii and scan code for Key, milliseconds for Wait,
  // the two coordinates for Mouse and Point, 1 for down in Button. Shot and CtrlBreak leave them
  // unused.
  struct Want {
    Kind kind;
    int a, b;
  };
  // One line can give several commands: the key line gives 10, type gives 5 (its space included),
  // and click gives a button down and then up. With one each from wait, shot, mouse, point, button
  // and CtrlBreak that makes 23.
  const std::vector<Want> want = {
      {Kind::Key, 13, 0x1C},  {Kind::Key, 27, 1},     {Kind::Key, 0, 72},   {Kind::Key, 0, 133},
      {Kind::Key, 'a', 0},    {Kind::Key, 'Z', 0},    {Kind::Key, '7', 0},  {Kind::Key, '?', 0},
      {Kind::Key, 0x80, 0},   {Kind::Key, 0x9A, 0},   {Kind::Key, 'a', 0},  {Kind::Key, 'b', 0},
      {Kind::Key, ' ', 0x39}, {Kind::Key, 0x81, 0},   {Kind::Key, '#', 0},  {Kind::Wait, 250, 0},
      {Kind::Shot, 0, 0},     {Kind::Mouse, -3, 12},  {Kind::Point, 17, 140},
      {Kind::Button, 1, 0},   {Kind::Button, 0, 0},   {Kind::Button, 1, 0}, {Kind::CtrlBreak, 0, 0}};
  // Must stop the test on a mismatch, since the loop and the fixed indexes below would read past a
  // shorter list.
  ASSERT_EQ(s.commands.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const Command& c = s.commands[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(c.kind, want[i].kind);
    switch (c.kind) {
      case Kind::Key:
        EXPECT_EQ(c.ascii, want[i].a);
        EXPECT_EQ(c.scan, want[i].b);
        break;
      case Kind::Wait:
        EXPECT_EQ(c.ms, static_cast<std::uint32_t>(want[i].a));
        break;
      case Kind::Mouse:
      case Kind::Point:
        EXPECT_EQ(c.dx, want[i].a);
        EXPECT_EQ(c.dy, want[i].b);
        break;
      case Kind::Button:
        EXPECT_EQ(c.down, want[i].a == 1);
        break;
      default:
        break;
    }
  }
  // Index 16 is the shot, after 15 keys and the wait; its file name keeps the inner space.
  EXPECT_EQ(s.commands[16].file, "out dir/x.png");
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[15].line, 5);
}

TEST(ScriptParse, KeysOnlyScriptHasNoMouse) {
  const auto parsed = Parse("key 1\nwait 5\n");
  ASSERT_TRUE(std::holds_alternative<Script>(parsed));
  EXPECT_FALSE(std::get<Script>(parsed).uses_mouse);
}

TEST(ScriptParse, BadLinesAreReportedWithTheirNumberAndWhatIsWrong) {
  // One message per command serves for missing, extra, malformed and out-of-range arguments alike.
  // The upper limit of wait is one day: 24 * 60 * 60 * 1000 ms.
  const std::string kWait = "wait needs a number of milliseconds (0..86400000)";
  const std::string kMouse = "mouse needs two motions in mickeys (-32768..32767)";
  const std::string kPoint = "point needs a pixel of the screen: X 0..319, Y 0..199";
  const struct {
    const char* text;
    int line;
    std::string message;
  } cases[] = {
      {"jump 3\n", 1, "unknown command 'jump'"},
      {"key Enter\n\n# c\nkey Entr\n", 4, "unknown key name 'Entr'"},
      {"key\n", 1, "key needs at least one key name"},
      {"key ab\n", 1, "unknown key name 'ab'"},
      {"key \xC3\xA9\n", 1, "unknown key name '\xC3\xA9'"},  // a letter no key of ours gives
      {"wait\n", 1, kWait},
      {"wait -1\n", 1, kWait},
      {"wait 86400001\n", 1, kWait},
      {"wait 10ms\n", 1, kWait},
      {"wait 1 2\n", 1, kWait},
      {"key 1\nshot\n", 2, "shot needs a file name"},
      {"mouse 1\n", 1, kMouse},
      {"mouse 1 x\n", 1, kMouse},
      {"mouse 1 2 3\n", 1, kMouse},
      {"mouse -32769 0\n", 1, kMouse},
      {"mouse 32768 0\n", 1, kMouse},
      {"mouse 0 -32769\n", 1, kMouse},
      {"mouse 0 32768\n", 1, kMouse},
      {"point 5\n", 1, kPoint},
      {"point 5 6 7\n", 1, kPoint},
      {"point -1 0\n", 1, kPoint},
      {"point 320 0\n", 1, kPoint},
      {"point 0 200\n", 1, kPoint},
      {"point 3.5 4\n", 1, kPoint},
      {"click now\n", 1, "click takes no arguments"},
      {"button\n", 1, "button needs 'down' or 'up'"},
      {"button left\n", 1, "button needs 'down' or 'up'"},
      {"type\n", 1, "type needs a text"},
      {"key 1\ntype \xE2\x82\xAC\n", 2, "type: a character that no key gives"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = Parse(c.text);
    // A failure here leaves the whole test, so the cases after it are not run.
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
    EXPECT_EQ(std::get<ScriptError>(parsed).line, c.line);
    EXPECT_EQ(std::get<ScriptError>(parsed).message, c.message);
  }
}

// The ends of each range are taken as they are; one beyond them is refused (above).
TEST(ScriptParse, NumbersAtTheEndsOfTheirRangesAreAccepted) {
  const struct {
    const char* text;
    Kind kind;
    long long a, b;
  } cases[] = {
      {"wait 0\n", Kind::Wait, 0, 0},
      {"wait 86400000\n", Kind::Wait, 86400000, 0},
      {"mouse -32768 32767\n", Kind::Mouse, -32768, 32767},
      {"mouse 32767 -32768\n", Kind::Mouse, 32767, -32768},
      {"point 0 0\n", Kind::Point, 0, 0},
      {"point 319 199\n", Kind::Point, 319, 199},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = Parse(c.text);
    ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).message;
    const auto& commands = std::get<Script>(parsed).commands;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, c.kind);
    if (c.kind == Kind::Wait) {
      EXPECT_EQ(commands[0].ms, c.a);
    } else {
      // Point keeps its pixel in the same dx and dy fields that hold a motion for Mouse.
      EXPECT_EQ(commands[0].dx, c.a);
      EXPECT_EQ(commands[0].dy, c.b);
    }
  }
}

TEST(ScriptParse, AByteOrderMarkAtTheStartIsPassedOver) {
  const auto parsed = Parse("\xEF\xBB\xBFkey 1\r\nwait 5\r\n");
  ASSERT_TRUE(std::holds_alternative<Script>(parsed));
  ASSERT_EQ(std::get<Script>(parsed).commands.size(), 2u);
  EXPECT_EQ(std::get<Script>(parsed).commands[0].ascii, '1');
  // Anywhere else it is a wrong word like any other.
  EXPECT_TRUE(std::holds_alternative<ScriptError>(Parse("key 1\n\xEF\xBB\xBFkey 2\n")));
}

// A message quotes the wrong word so that it prints as one short, harmless line.
TEST(ScriptParse, MessagesShowControlBytesEscapedAndLongWordsCut) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\xFEab" would
  // be read as one escape.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"jump\x01\x1B[2J\n", "unknown command 'jump\\x01\\x1B[2J'"},
      {"key \xFF\xFE"
       "ab\n",
       "unknown key name '\\xFF\\xFEab'"},
      {"key \xC2\x9B"
       "1m\n",
       "unknown key name '\\xC2\\x9B1m'"},  // a C1 control
      {"key " + std::string(1000, 'x') + "\n",
       "unknown key name '" + std::string(32, 'x') + "...'"},
      {"key \xD7\xA9\xD7\x9C\n", "unknown key name '\xD7\xA9\xD7\x9C'"},  // Hebrew as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto parsed = Parse(c.text);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
    EXPECT_EQ(std::get<ScriptError>(parsed).message, c.message);
  }
}

}  // namespace
}  // namespace milim::platform::script
