// `milim` in a browser: the page passes its URL parameters as command-line options
// (?sound=speaker is --sound=speaker) and starts the program on the pupil's first key or click.
#include <iostream>
#include <optional>
#include <string>

#include "app/apply_options.h"
#include "app/cli.h"
#include "app/data_folder.h"
#include "app/no_data_screen.h"
#include "app/run_records.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "program/maintest.h"
#include "web/web_backend.h"

namespace {

// Where the page puts the bundled files and the teacher's own.
constexpr const char* DATA_DIR = "/data";

void Body() {
  milim::MainProgram();
}

// A named pupil's records go to the page, which keeps them in the browser's storage.
class PageRecords : public milim::RecordSink {
 public:
  std::optional<std::string> Keep(const milim::RunRecord& record) override {
    using namespace milim;
    const std::string line = app::RecordLine(record, app::NewRecordId(), app::LocalTimeIso8601());
    if (platform::KeepRecordInPage(line)) return std::nullopt;
    std::cerr << "milim: the page did not take the record of " << record.pupil << "'s run\n";
    return "the page did not take it";
  }
};

int Run(int argc, char** argv) {
  using namespace milim;
  const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exit_code;
  const app::Options& o = *parsed.options;
  if (o.headless) {
    std::cerr << "milim: --headless runs only outside a browser\n";
    return app::EXIT_BAD_USAGE;
  }
  // The page's folder is the game's installed data (the teacher's own files are put into it):
  // without the game's files (a site that lacks them) the desktop's screen says so.
  const app::DataFolderChoice data =
      app::ChooseDataFolder({o.data_dir, std::nullopt, std::filesystem::path(DATA_DIR)});
  app::ApplyOptions(o, data);
  static PageRecords records;
  app::ApplyRecording(o, records);

  platform::WebOptions w;
  w.integer_scaling = o.integer_scaling;
  platform::InstallWebBackend(w);
  if (!data.folder) std::cerr << "milim: " << app::NoDataMessage(data.tried) << "\n";
  const int code = platform::RunProgram(data.folder ? Body : app::NoDataScreen);
  // The audio output closes here; the page calls the program no more.
  platform::EndBackend();
  return data.folder ? code : app::EXIT_NO_DATA;
}

}  // namespace

int main(int argc, char** argv) {
  const int code = Run(argc, argv);
  milim::platform::WebProgramEnded(code);
  return code;
}
