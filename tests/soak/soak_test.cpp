// A seeded random player: scripts of random keys and mouse events played by `milim --headless`
// on our data. Every run must end in order, with code 0 (the player chose the exit) or 3 (the
// script ran out), never by a crash, a sanitizer report or a hang. A run is bounded by its
// script and the program's virtual clock; the time bound only catches a program that hangs.
//
// MILIM_SOAK_INPUTS sets the inputs in all (default 20000) and MILIM_SOAK_JOBS the runs played
// at once (default 2); `make soak-long` plays a million under the sanitizers.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace milim::testing {
namespace {

constexpr int INPUTS_PER_RUN = 500;

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return (end != nullptr && *end == '\0' && n > 0) ? n : fallback;
}

// One input line of a random player. Keys the game reads dominate; leaving (Esc, and 6 in the
// main menu) is rarer, so that most runs go deep into the exercises before they end.
std::string RandomInput(std::mt19937& rng, bool mouse) {
  static const std::array<const char*, 11> kMoves = {
      "Up", "Down", "Left", "Right", "Enter", "PgDn", "Enter", "Up", "Down", "Left", "Right"};
  static const std::array<const char*, 8> kOthers = {"Space", "Tab", "Backspace", "Home",
                                                     "End",   "F1",  "PgUp",      "Del"};
  static const std::string kLetters = "abcdefghijklmnopqrstuvwxyzQZ?";
  static const std::array<const char*, 4> kHebrew = {"\xD7\x90", "\xD7\x91", "\xD7\xA9",
                                                     "\xD7\xAA"};
  const int roll = static_cast<int>(rng() % 1000);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  if (roll < 560) return std::string("key ") + kMoves[pick(kMoves.size())];
  if (roll < 700) return "key " + std::to_string(1 + pick(9));  // digits 1..9
  if (roll < 710) return "key 0";
  if (roll < 722) return "key Esc";
  if (roll < 780) return std::string("key ") + kLetters[pick(kLetters.size())];
  if (roll < 800) return std::string("key ") + kHebrew[pick(kHebrew.size())];
  if (roll < 830) return std::string("key ") + kOthers[pick(kOthers.size())];
  if (roll < 850) return "wait " + std::to_string(pick(1500));
  if (!mouse) return "key Enter";
  if (roll < 950) {
    const int dx = static_cast<int>(pick(81)) - 40, dy = static_cast<int>(pick(81)) - 40;
    return "mouse " + std::to_string(dx) + " " + std::to_string(dy);
  }
  return "click";
}

std::string RandomScript(std::uint32_t seed, int inputs) {
  std::mt19937 rng(seed);
  const bool mouse = seed % 4 != 0;  // every fourth run has no mouse driver
  std::string s = "# random play, seed " + std::to_string(seed) + "\n";
  for (int i = 0; i < inputs; ++i) s += RandomInput(rng, mouse) + "\n";
  return s;
}

struct Tally {
  long runs = 0, inputs = 0, ended_by_choice = 0, script_ran_out = 0;
  long prizes = 0, intermissions = 0;  // from the runs' traces
  std::vector<std::string> failures;
};

// How often each marked point of the program came in a run, from the summary its trace
// (MILIM_TRACE) ends with: lines "event NAME NUMBER COUNT".
std::map<std::string, long> TracedEvents(const std::filesystem::path& file) {
  std::map<std::string, long> events;
  std::istringstream in(ReadAll(file));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, name;
    long number = 0, count = 0;
    if (words >> kind >> name >> number >> count && kind == "event") events[name] += count;
  }
  return events;
}

// Plays `runs` scripts, `jobs` at a time; run i uses seed first_seed + i for both the script
// and the program's random numbers.
Tally Play(std::uint32_t first_seed, long runs, int jobs, const ScratchDir& dir) {
  const std::string data = std::string(MILIM_SOURCE_DIR) + "/data";
  std::vector<std::vector<std::string>> commands;
  std::vector<ChildOptions> options;
  for (long i = 0; i < runs; ++i) {
    const std::string seed = std::to_string(first_seed + static_cast<std::uint32_t>(i));
    const auto script = dir / ("seed" + seed + ".script");
    WriteAll(script, RandomScript(first_seed + static_cast<std::uint32_t>(i), INPUTS_PER_RUN));
    commands.push_back(
        {"--headless", "--script", script.string(), "--data-dir", data, "--seed", seed});
    ChildOptions o;
    o.dir = dir.path();
    o.env["MILIM_TRACE"] = (dir / ("seed" + seed + ".trace")).string();
    o.bound = std::chrono::seconds(300);
    options.push_back(o);
  }
  const std::vector<ChildEnd> ends = RunAll(commands, options, jobs);

  Tally t;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    ++t.runs;
    t.inputs += INPUTS_PER_RUN;
    if (ends[i].Exited(0) || ends[i].Exited(3)) {
      if (ends[i].Exited(0)) {
        ++t.ended_by_choice;
      } else {
        ++t.script_ran_out;
      }
      auto events = TracedEvents(*options[i].env.at("MILIM_TRACE"));
      t.prizes += events["prize"];
      t.intermissions += events["intermission"];
    } else {
      // Keep the script for repeating the run: milim --headless --script F --seed N.
      const std::filesystem::path script = commands[i][2];
      const auto kept =
          std::filesystem::path(MILIM_BINARY_DIR) / "soak-failures" / script.filename();
      std::filesystem::create_directories(kept.parent_path());
      std::filesystem::copy_file(script, kept, std::filesystem::copy_options::overwrite_existing);
      t.failures.push_back("seed " + commands[i][6] + " (" + kept.string() +
                           "): " + ends[i].Describe());
    }
  }
  return t;
}

TEST(Soak, RandomPlayAlwaysEndsInOrder) {
  ASSERT_TRUE(std::filesystem::exists(MilimBinary()));
  const long inputs = EnvNumber("MILIM_SOAK_INPUTS", 20000);
  const int jobs = static_cast<int>(EnvNumber("MILIM_SOAK_JOBS", 2));
  const long runs = (inputs + INPUTS_PER_RUN - 1) / INPUTS_PER_RUN;
  ScratchDir dir("soak");
  const Tally t =
      Play(static_cast<std::uint32_t>(EnvNumber("MILIM_SOAK_SEED", 1000)), runs, jobs, dir);
  std::cout << "soak: " << t.runs << " runs, " << t.inputs << " inputs scripted; "
            << t.ended_by_choice << " ended by the player's choice (0), " << t.script_ran_out
            << " ran out of script (3), " << t.failures.size() << " failed; " << t.prizes
            << " prizes, " << t.intermissions << " intermissions\n";
  for (const std::string& f : t.failures) ADD_FAILURE() << f;
  // The player must reach far enough to end some runs itself and to outlast the script in
  // others; a program that left at once, or never, would show here. And it must have played:
  // answered right (a prize) and ended exercise screens (an intermission).
  EXPECT_GT(t.ended_by_choice, 0);
  EXPECT_GT(t.script_ran_out, 0);
  EXPECT_GT(t.prizes, 0);
  EXPECT_GT(t.intermissions, 0);
}

}  // namespace
}  // namespace milim::testing
