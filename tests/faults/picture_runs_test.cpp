// Damaged pictures through the whole program: every picture missing, cut in half, of a wrong
// type, of random bytes, and every view with a width or height of 0 or 65535. Each run plays
// an exercise in which every answer is right, so that prizes (the views) and intermissions
// (the run-coded drawings) are shown, and must end in order with code 0.
#include <gtest/gtest.h>

#include <functional>

#include "faults/fault_support.h"

namespace milim::testing {
namespace {

std::string Le16(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

struct PictureDamage {
  const char* name;
  const char* applies_to;  // file name ending it applies to
  std::function<std::optional<std::string>(const std::string&)> apply;  // nullopt: remove
};

std::string View(std::uint16_t w, std::uint16_t h) {
  const std::size_t pixels =
      std::size_t{std::min<std::uint16_t>(w, 320)} * std::min<std::uint16_t>(h, 200);
  return Le16(0x01FF) + Le16(w) + Le16(h) + std::string(pixels, '\x0E');
}

const PictureDamage kDamages[] = {
    {"missing", "", [](const std::string&) { return std::nullopt; }},
    {"cut in half", "", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
    {"random bytes", "", [](const std::string& s) { return RandomBytes(s.size(), 17); }},
    {"a view instead", ".scr", [](const std::string&) { return ReadData("bear.vie"); }},
    {"a full screen instead", ".vie", [](const std::string&) { return ReadData("Tavit.scr"); }},
    {"a palette instead", ".vie",
     [](const std::string&) { return Le16(0x00B0) + std::string(768, '\x3F'); }},
    {"width 0", ".vie", [](const std::string&) { return View(0, 20); }},
    {"height 0", ".vie", [](const std::string&) { return View(20, 0); }},
    {"width 65535", ".vie", [](const std::string&) { return View(65535, 20); }},
    {"height 65535", ".vie", [](const std::string&) { return View(20, 65535); }},
    {"too long", ".pic", [](const std::string& s) { return s + s + s; }},
};

const char* const kPictures[] = {"Tavit.scr",    "smalldon.vie", "smile.vie", "strekoza.vie",
                                 "vertolet.vie", "samolet.vie",  "bear.vie",  "bird.vie",
                                 "train.vie",    "fl11.pic",     "fl12.pic"};

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Title, instructions, word pairs at the easy level: two screens of right answers with their
// prizes and the intermissions between, then Esc until the program ends.
std::string PrizeScript() {
  std::string s = "key Space\nkey Space\nkey 1\nkey 1\n";
  for (int screen = 0; screen < 2; ++screen) {
    for (int i = 0; i < 5; ++i) s += "key Enter\nkey Down\n";
    s += "key Space\n";
  }
  for (int i = 0; i < 30; ++i) s += "key Esc\n";
  return s;
}

TEST(PictureRuns, EveryDamagedPictureEndsInOrder) {
  ScratchDir root("faults_picture_runs");
  std::vector<std::vector<std::string>> commands;
  std::vector<ChildOptions> options;
  std::vector<std::string> labels;
  int n = 0;
  for (const char* picture : kPictures) {
    for (const PictureDamage& d : kDamages) {
      if (!EndsWith(picture, d.applies_to)) continue;
      const auto dir = root / ("run" + std::to_string(n));
      CopyData(dir / "data");
      WriteAll(dir / "data" / "TowW3.Txt", AllAnswersAlike(3));
      const auto bytes = d.apply(ReadData(picture));
      if (bytes) {
        WriteAll(dir / "data" / picture, *bytes);
      } else {
        std::filesystem::remove(dir / "data" / picture);
      }
      WriteAll(dir / "run.script", PrizeScript());
      // A different seed each run, so that the runs between them show every prize.
      commands.push_back({"--headless", "--script", "run.script", "--data-dir", "data", "--seed",
                          std::to_string(n++)});
      ChildOptions o;
      o.dir = dir;
      options.push_back(o);
      labels.push_back(std::string(picture) + " " + d.name);
    }
  }
  const auto ends = RunAll(commands, options, ParallelJobs());
  for (std::size_t i = 0; i < ends.size(); ++i)
    EXPECT_TRUE(ends[i].Exited(0)) << labels[i] << ": " << ends[i].Describe();
}

}  // namespace
}  // namespace milim::testing
