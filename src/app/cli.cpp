/*
 * Turns argv into either a filled Options value or an exit code, printing the help, the version or
 * one error line on the way. ParseCommandLine binds a CLI11 parser to local variables, and the
 * help text is built from wrapped footer lines and tidied by a custom formatter. Checks come in
 * two stages: each option's own value first, then the combinations, in a callback that runs once
 * the values are stored. Only when both pass are the locals turned into the optional and typed
 * fields of the result. Nothing outside the function is changed, so applying the options is left
 * to the caller.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>

#include "app/run_records.h"
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace milim::app {

namespace {

// CLI11 ends each group of options with a blank line and starts the next with another: one
// blank line between groups is enough.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    // The base class builds the whole text first, because the extra blank lines only appear where
    // its groups meet.
    std::string help = CLI::Formatter::make_help(app, std::move(name), mode);
    // Each search starts again at the same place, not after it, so a longer run shrinks fully:
    // four newlines become three, then two, and only then does the search move on.
    for (std::size_t at = help.find("\n\n\n"); at != std::string::npos;
         at = help.find("\n\n\n", at))
      help.erase(at, 1);
    return help;
  }
};

// A line of the help's footer: NAME in the options' column, then what it means, wrapped at the
// help's width into lines that start under the first.
std::string FooterLine(const std::string& name, const std::string& meaning) {
  // The column must equal the formatter's column_width below, or the footer would not line up with
  // the options. Widths are counted in bytes, which equal characters only for plain ASCII text.
  constexpr std::size_t kColumn = 34, kWidth = 100;
  // Two blanks, the name and its padding make 34 columns: "F9" gets 30 blanks after it. A name of
  // 32 or more characters gets one blank and pushes its first line to the right, which the
  // wrapping below does not count.
  std::string out = "  " + name + std::string(name.size() < 32 ? 32 - name.size() : 1, ' ');
  std::size_t line_start = 0;
  for (std::size_t at = 0; at < meaning.size();) {
    std::size_t end = meaning.find(' ', at);
    if (end == std::string::npos) end = meaning.size();
    const std::string word = meaning.substr(at, end - at);
    // The offset from line_start is what the line already holds, blanks included, so 66 characters
    // fit. A word starting at offset 60 stays if it has 6 letters (34 + 60 + 6 = 100) and wraps if
    // it has 7. The first test keeps a word too long for any line from leaving an empty line
    // before it.
    if (at > line_start && kColumn + (at - line_start) + word.size() > kWidth) {
      out.back() = '\n';  // the blank before the word
      out += std::string(kColumn, ' ');
      line_start = at;
    }
    out += word;
    if (end < meaning.size()) out += ' ';
    // For the last word, end is the text's size, so this steps past it and ends the loop.
    at = end + 1;
  }
  return out + "\n";
}

// The help's part on the classroom mode: everything it changes, all together.
std::string ClassroomModeHelp() {
  // These texts describe behaviour that lives elsewhere, so a change to the classroom mode needs
  // its line here changed too. FooterLine ends each entry with a newline, so the entries are
  // simply joined.
  return "The classroom mode (--classroom) changes all of these together:\n" +
         FooterLine("Taps",
                    "Every screen answers to the mouse and to touch. A click or a tap goes on "
                    "from a screen that waits for a key; in a menu the arrow follows the pointer "
                    "and a tap chooses its line; a tap on an item chooses it, on a word of the "
                    "bank answers with it, on a word of a row answers that row; the framed "
                    "\"exit\" and \"next screen\" at the foot of each screen are Esc and PgDn") +
         FooterLine("Hearing",
                    "The praise and try-again clips and the prizes' tones are on (as with "
                    "--voice), each clip starting as the answer is given") +
         FooterLine("Staying in",
                    "Esc in the level menu goes back to the games menu; the exit line and Esc in "
                    "the games menu ask first (Enter or a tap on yes leaves, Esc or no stays); a "
                    "digit that is no line's leaves the arrow") +
         FooterLine("Pace",
                    "A key or a tap during a prize ends it at once; keys and taps given while an "
                    "answer is shown are dropped") +
         FooterLine("Where am I",
                    "Each exercise screen shows its level and \"screen 3 of 10\" beside the "
                    "game's name; the results name the game and the level and count the items "
                    "left without an answer") +
         FooterLine("The bank", "A word that has answered an item is dimmed (it can still be chosen)");
}

}  // namespace

ParseResult ParseCommandLine(int argc, char** argv) {
  CLI::App app{
      "milim: Hebrew word games for children.\n"
      "Without options it opens a window and plays. It reads its files from --data-dir, else "
      "from the\ncurrent directory when it holds built exercise files, else from the installed "
      "data folder,\nwhich also gives the files that the directory chosen lacks.",
      "milim"};
  app.set_version_flag("--version", std::string("milim ") + MILIM_VERSION);
  auto formatter = std::make_shared<HelpFormatter>();
  formatter->column_width(34);
  app.formatter(formatter);
  // The key names come from the constants in cli.h, so that a renamed key changes in the help as
  // well.
  std::string footer = ClassroomModeHelp() + "\nWindow keys:\n" +
                       FooterLine("Alt+Enter, F11", "Fullscreen on and off") +
                       FooterLine(MUTE_KEY_NAME, "Sound muted and back on") +
                       FooterLine(CONTRAST_KEY_NAME, "High contrast on and off") +
                       FooterLine(POINTS_KEY_NAME, "Full pointing on and off, from the next screen") +
                       "\nExit codes:\n";
  for (const auto& [code, meaning] : std::initializer_list<std::pair<int, const char*>>{
           {EXIT_ENDED, "The game was left through its menu"},
           {EXIT_NO_WINDOW, "No window could be opened, or the display went away"},
           {EXIT_BAD_USAGE, "A wrong command line or script, or an output that is an input"},
           {EXIT_SCRIPT_DONE, "The script ran out while the game waited for input"},
           {EXIT_WRITE_FAILED, "A shot or the recording could not be written (old file kept)"},
           {EXIT_NO_DATA, "No folder holds the game's files"},
           {EXIT_STOPPED, "Stopped by a failure of the machine: out of memory or the like"}})
    footer += FooterLine(std::to_string(code), meaning);
  // Written apart from the table because the code varies with the signal: SIGINT gives 130 and
  // SIGTERM 143.
  footer += FooterLine("128+N", "Ended by signal N (SIGHUP 1, SIGINT 2, SIGTERM 15)");
  // Removes just the newline that FooterLine put at the end of the last entry, so an entry must
  // stay last here.
  footer.pop_back();  // CLI11 ends the footer itself
  app.footer(footer);

  // CLI11 keeps references to these variables and writes to them during parse, so they must live
  // until it returns. Those outside Options are values that still need converting, and their
  // initial texts are the defaults when an option is not given.
  Options o;
  std::string data_dir, sound = "fm", record_audio, contrast = "normal", points = "default";
  std::int32_t seed = 0;
  // A folder that does not exist fails here as bad usage (2). One that exists but holds none of
  // the game's files passes, and is found out only when the data folder is chosen.
  app.add_option("--data-dir", data_dir, "Read the game's files from DIR (it holds some of them)")
      ->option_text("DIR")
      ->check(CLI::ExistingDirectory);
  // The option's handle is kept because 0 is a valid seed, so the value alone cannot show whether
  // one was given.
  auto* seed_opt =
      app.add_option("--seed", seed, "Fixed random seed, so that a run repeats exactly")
          ->option_text("N");
  app.add_flag("--shuffle", o.shuffle,
               "Each exercise's screens in a random order (--seed repeats it)");
  app.add_option("--contrast", contrast, "Colours as they are (the default), or brightened to read")
      ->option_text("normal|high")
      ->check(CLI::IsMember({"normal", "high"}));
  app.add_option("--points", points,
                 "Points as always (the default), or all: shin dots, every dagesh")
      ->option_text("default|full")
      ->check(CLI::IsMember({"default", "full"}));
  app.add_flag("--classroom", o.classroom,
               "A class at tablets: taps, heard answers, no way out by one key");

  const std::string sound_group = "Sound";
  // The words allowed here must be ones that ParseSoundMode knows, since the conversion at the end
  // falls back to the FM card without a message.
  app.add_option("--sound", sound,
                 "Melody on the FM card (the default), on the PC speaker, or none")
      ->option_text("fm|speaker|off")
      ->check(CLI::IsMember({"fm", "speaker", "off"}))
      ->group(sound_group);
  app.add_flag("--voice", o.voice,
               "Voice clips after answers, on the speaker; also the prize tones")
      ->group(sound_group);
  app.add_option("--volume", o.volume, "Volume in per cent (default 100)")
      ->option_text("0..100")
      ->check(CLI::Range(0, 100))
      ->group(sound_group);

  const std::string window_group = "Window";
  auto* fullscreen =
      app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen")->group(window_group);
  // Without the option, scale keeps its 0, which the range check refuses from the user, so 0 can
  // only mean that no size was asked for.
  auto* scale = app.add_option("--scale", o.scale, "Window size: N times 320x240 (default 3, less if it does not fit)")
                    ->option_text("1..10")
                    ->check(CLI::Range(1, 10))
                    ->group(window_group);
  auto* integer_scaling =
      app.add_flag("--integer-scaling", o.integer_scaling,
                   "Scale by whole multiples only (sharp pixels, wider borders)")
          ->group(window_group);

  const std::string records_group = "A pupil's record (nothing is recorded without --pupil)";
  std::string pupil, results;
  auto* pupil_opt = app.add_option("--pupil", pupil,
                                   "Record the runs of this pupil (any name up to 40 characters)")
                        ->option_text("NAME")
                        ->group(records_group);
  auto* results_opt =
      app.add_option("--results", results,
                     "Where the records go (default $XDG_DATA_HOME/milim/results.jsonl)")
          ->option_text("FILE")
          ->group(records_group);

  const std::string headless_group = "Without a window (tests and recordings)";
  app.add_flag("--headless", o.headless, "Run without a window, driven by a script")
      ->group(headless_group);
  auto* script =
      app.add_option("--script", o.script, "The script for --headless; \"-\" reads standard input")
          ->option_text("FILE")
          ->group(headless_group);
  auto* record = app.add_option("--record-audio", record_audio,
                                "Everything sounded as a WAV file (44100 Hz, 16-bit mono)")
                     ->option_text("FILE")
                     ->group(headless_group);
  // Checked by hand rather than with CLI11's needs/excludes, which would crowd the help.
  app.callback([&] {
    // A throw from this callback leaves through app.parse into the ParseError branch below. The
    // first rule broken is the only one reported. The tests use count() rather than the values, so
    // that an option given with its default value still counts as given.
    if (o.headless && script->count() == 0)
      throw CLI::ValidationError("--headless needs --script FILE");
    if (script->count() > 0 && !o.headless)
      throw CLI::ValidationError("--script works only with --headless");
    if (record->count() > 0 && !o.headless)
      throw CLI::ValidationError("--record-audio works only with --headless");
    // An empty name given on purpose is also checked here, because the test is on the option's
    // presence and not on the text.
    if (pupil_opt->count() > 0)
      if (const auto problem = PupilNameProblem(pupil))
        throw CLI::ValidationError("--pupil: " + *problem);
    if (results_opt->count() > 0 && pupil_opt->count() == 0)
      throw CLI::ValidationError("--results works only with --pupil");
    // Without this, an empty name would look like no option at all when the results are copied
    // below, and the records would go to the default file.
    if (results_opt->count() > 0 && results.empty())
      throw CLI::ValidationError("--results needs a file name");
    // The option's own name opens the message, so one rule serves all three: "--scale has no
    // window to act on with --headless".
    for (const CLI::Option* window_only : {fullscreen, scale, integer_scaling})
      if (window_only->count() > 0 && o.headless)
        throw CLI::ValidationError(window_only->get_name() +
                                   " has no window to act on with "
                                   "--headless");
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help and version are exceptions derived from ParseError, so they must be caught before it,
    // or they would be reported as errors. Here app.exit prints the text and returns 0.
    return {std::nullopt, app.exit(e)};
  } catch (const CLI::CallForVersion& e) {
    return {std::nullopt, app.exit(e)};
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // Keeps the first line only, so that a wrong command line gives one line on standard error.
    if (auto nl = what.find('\n'); nl != std::string::npos) what.resize(nl);
    std::cerr << "milim: " << what << " (try --help)\n";
    // Returned directly because app.exit would give CLI11's own error numbers, which the help's
    // table does not list.
    return {std::nullopt, EXIT_BAD_USAGE};
  }
  if (!data_dir.empty()) o.data_dir = data_dir;
  // "--seed 0" stores 0, while no option leaves the field empty and the run unseeded.
  if (seed_opt->count() > 0) o.seed = seed;
  if (!record_audio.empty()) o.record_audio = record_audio;
  if (pupil_opt->count() > 0) o.pupil = pupil;
  if (!results.empty()) o.results = results;
  o.sound = ParseSoundMode(sound).value_or(SoundMode::kFm);  // checked above
  o.high_contrast = contrast == "high";
  o.full_points = points == "full";
  // The code accompanies a filled Options and matters only to a caller that finds the options
  // empty.
  return {o, EXIT_ENDED};
}

}  // namespace milim::app
