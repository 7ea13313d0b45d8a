// The fixture of the shell's tests and the program's: a fresh machine with the test backend, a
// data folder of the test's own, and the keys and mouse motions the menus answer to.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "shell/menus.h"
#include "shell/mouse_unit.h"
#include "shell/tvartyp.h"
#include "support/files.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim::testing {

// A menu's input and the choice it should give.
struct MenuCase {
  std::string name;
  std::vector<TestBackend::Step> input;
  std::uint8_t expected;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &FreshMachine();
    dir_ = FreshDataDir();
  }

  void Add(TestBackend::Step step) { backend_->Add(std::move(step)); }
  void Add(std::vector<TestBackend::Step> steps) { backend_->Add(std::move(steps)); }
  void WithMouse() {
    platform::SetMouseDriverPresent(true);
    INIT_MOUSE();
  }
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteAll(dir_ / name,
             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // Each case in the exercise menu, on a machine set up afresh: the choice it gives, every
  // input taken.
  void ExpectMenuChoices(const std::vector<MenuCase>& cases) {
    for (const MenuCase& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      Add(c.input);
      DISPLAYTESTMENU();
      EXPECT_EQ(TVARTYP.USERCHOICE, c.expected);
      EXPECT_EQ(backend_->Pending(), 0u);
    }
  }

  // The menu cursor "->" ends at column 69 (right-aligned at x = 70) and is 8 rows high.
  static bool CursorAt(int y) { return CountColour(54, y, 69, y + 7, 14) > 0; }

  TestBackend* backend_ = nullptr;
  std::filesystem::path dir_;
};

inline TestBackend::Step Up() {
  return Key(platform::keys::UP);
}
inline TestBackend::Step Down() {
  return Key(platform::keys::DOWN);
}
inline TestBackend::Step Enter() {
  return Key(platform::keys::ENTER);
}
inline TestBackend::Step Esc() {
  return Key(platform::keys::ESC);
}
// A vertical motion of `dy` mickeys.
inline TestBackend::Step Motion(int dy) {
  return Motion(0, dy);
}

}  // namespace milim::testing
