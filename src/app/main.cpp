// `milim`: plays the game in a window, or headless from a script (for tests and recordings).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "app/apply_options.h"
#include "app/cli.h"
#include "app/data_folder.h"
#include "app/no_data_screen.h"
#include "app/results_file.h"
#include "app/run_records.h"
#include "headless/headless.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/results_place.h"
#include "program/maintest.h"
#include "sdl/sdl_backend.h"

namespace {

// The code the program's body ended with (0 when it returned). The exit procedures may still
// change the process's exit code; the sound shutdown replaces any code by 0.
int g_body_end = 0;

void Body() {
  try {
    milim::MainProgram();
  } catch (const milim::platform::ProgramEnd& end) {
    g_body_end = end.code;
    throw;
  }
}

// The most a script may hold: far more than any run needs, little enough to parse at once.
constexpr std::size_t SCRIPT_MAX_BYTES = 4u << 20;

// Reads the script (standard input for "-"), at most SCRIPT_MAX_BYTES of it; false with the
// error when it cannot be read or is larger.
bool ReadScript(const std::string& name, std::string& text, std::string& error) {
  const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string shown = name == "-" ? "on standard input" : name;
  if (fd < 0) {
    error = "cannot read the script " + shown + ": " + std::strerror(errno);
    return false;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read the script " + shown + ": " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > SCRIPT_MAX_BYTES) {
      error = "the script " + shown + " is larger than " + std::to_string(SCRIPT_MAX_BYTES >> 20) +
              " MiB";
      break;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  if (fd != STDIN_FILENO) ::close(fd);
  return error.empty();
}

int Run(int argc, char** argv) {
  using namespace milim;
  const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exit_code;
  const app::Options& o = *parsed.options;

  const app::DataFolderChoice data =
      app::ChooseDataFolder({o.data_dir, std::filesystem::path("."), app::InstalledDataFolder()});
  app::ApplyOptions(o, data);
  app::ResultsFile results(o.results.value_or(platform::DefaultResultsFile()));
  app::ApplyRecording(o, results);

  if (o.headless) {
    platform::HeadlessOptions h;
    std::string error;
    if (!ReadScript(o.script, h.script, error)) {
      std::cerr << "milim: " << error << "\n";
      return app::EXIT_BAD_USAGE;
    }
    h.script_name = o.script == "-" ? "<stdin>" : o.script;
    // A script on standard input is a file to keep too when it comes from one.
    struct stat in;
    if (o.script != "-") {
      h.inputs.script_file = o.script;
    } else if (::fstat(STDIN_FILENO, &in) == 0 && S_ISREG(in.st_mode)) {
      h.inputs.script_file = "/dev/stdin";
    }
    if (data.folder) h.inputs.data_folder = *data.folder;
    h.record_audio = o.record_audio;
    if (auto error = platform::InstallHeadlessBackend(h)) {
      std::cerr << "milim: ";
      if (error->line > 0) std::cerr << h.script_name << ":" << error->line << ": ";
      std::cerr << error->message << "\n";
      return app::EXIT_BAD_USAGE;
    }
  } else {
    platform::WindowOptions w;
    w.scale = o.scale;
    w.fullscreen = o.fullscreen;
    w.integer_scaling = o.integer_scaling;
    if (!platform::InstallSdlBackend(w)) return app::EXIT_NO_WINDOW;
  }
  // Said once the run is sure to start: a wrong script or no display is told alone.
  if (const std::string sources = app::SourcesMessage(data); !sources.empty())
    std::cerr << "milim: " << sources << "\n";
  if (!data.folder) std::cerr << "milim: " << app::NoDataMessage(data.tried) << "\n";
  if (data.told) std::cerr << "milim: " << app::WhereMessage(data) << "\n";

  int code = platform::RunProgram(data.folder ? Body : app::NoDataScreen);
  // The sound shutdown ends every run with 0; a run whose display went away did not end well.
  if (!o.headless && platform::WindowDisplayLost()) code = app::EXIT_NO_WINDOW;
  if (o.headless) {
    // A run that a failure of the machine stopped keeps its code: its pending shots are not
    // taken, and what failed was said.
    const bool stopped = code == app::EXIT_STOPPED;
    const platform::HeadlessEnd end = platform::FinishHeadless(stopped);
    // A script that ran out while the program waited must not pass for a finished run, even
    // though the exit procedures end the program as a normal exit.
    if (g_body_end == app::EXIT_SCRIPT_DONE) code = app::EXIT_SCRIPT_DONE;
    // Nor may a run whose shots or recording are missing.
    if (end == platform::HeadlessEnd::kWriteFailed) code = app::EXIT_WRITE_FAILED;
    if (stopped || end == platform::HeadlessEnd::kStopped) code = app::EXIT_STOPPED;
  }
  // Without its files the game did not run, however the screen that says so was left.
  if (!data.folder) code = app::EXIT_NO_DATA;
  // A signal ended the run: it is not taken for a run that ended itself.
  if (const int sig = platform::TerminationSignal()) code = 128 + sig;
  // The audio threads stop here, while everything they use is still in place.
  platform::EndBackend();
  return code;
}

}  // namespace

// Whatever fails outside the program's run (out of memory while reading the script, say) is
// one line too, never an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("milim: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "milim: stopped by a failure: %s\n", e.what());
  }
  return milim::app::EXIT_STOPPED;
}
