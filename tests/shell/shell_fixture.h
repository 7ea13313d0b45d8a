// Common set-up for the shell's tests: a fresh machine in graphics mode with the program's text
// settings, the scripted backend, and a data directory of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/graph256.h"
#include "platform/platform.h"
#include "program/maintest.h"
#include "shell/mouse_unit.h"
#include "shell/scripted_backend.h"
#include "shell/tvartyp.h"
#include "sound/ukol.h"

namespace milim::testing {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    ResetGraph256();
    ResetTvartyp();
    MOUSE = {};
    MAINTEST = {};
    KOLVAR = {};
    backend_ = &InstallScriptedBackend();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("milim_shell_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::SetDataDir(dir_);
    INITGRAPH();
    SETTEXTSTYLE(HEBREW_FONT, HORIZ_DIR, 1);
    SETTEXTJUSTIFY(RIGHTTEXT, TOPTEXT);
    SETBKCOLOR(1);
  }
  void TearDown() override {
    ResetTvartyp();
    std::filesystem::remove_all(dir_);
  }

  void Add(ScriptedBackend::Action a) { backend_->Add(std::move(a)); }
  void Add(std::vector<ScriptedBackend::Action> actions) {
    for (auto& a : actions) backend_->Add(std::move(a));
  }
  void WithMouse() {
    platform::SetMouseDriverPresent(true);
    INIT_MOUSE();
  }
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  static std::uint8_t Pixel(int x, int y) { return platform::FrameBuffer()[y * 320 + x]; }
  static int CountColour(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += Pixel(x, y) == colour;
    return n;
  }
  // The menu cursor "->" ends at column 69 (right-aligned at x = 70) and is 8 rows high.
  static bool CursorAt(int y) { return CountColour(54, y, 69, y + 7, 14) > 0; }

  ScriptedBackend* backend_ = nullptr;
  std::filesystem::path dir_;
};

}  // namespace milim::testing
