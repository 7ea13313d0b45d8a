#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace milim::app {

ParseResult ParseCommandLine(int argc, char** argv) {
  CLI::App app{
      "milim: Hebrew word games for children.\n"
      "Without options it opens a window and plays, reading its files from the current "
      "directory.",
      "milim"};
  app.set_version_flag("--version", std::string("milim ") + MILIM_VERSION);
  app.get_formatter()->column_width(34);

  Options o;
  std::string data_dir;
  std::int32_t seed = 0;
  app.add_option("--data-dir", data_dir, "Read the game's files from DIR")
      ->option_text("DIR")
      ->check(CLI::ExistingDirectory);
  auto* seed_opt =
      app.add_option("--seed", seed, "Fixed random seed, so that a run repeats exactly")
          ->option_text("N");
  auto* headless =
      app.add_flag("--headless", o.headless, "Run without a window, driven by a script");
  auto* script =
      app.add_option("--script", o.script, "The script for --headless; \"-\" reads standard input")
          ->option_text("FILE");
  headless->needs(script);
  script->needs(headless);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return {std::nullopt, app.exit(e)};
  } catch (const CLI::CallForVersion& e) {
    return {std::nullopt, app.exit(e)};
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (auto nl = what.find('\n'); nl != std::string::npos) what.resize(nl);
    std::cerr << "milim: " << what << " (try --help)\n";
    return {std::nullopt, EXIT_BAD_USAGE};
  }
  if (!data_dir.empty()) o.data_dir = data_dir;
  if (seed_opt->count() > 0) o.seed = seed;
  return {o, EXIT_ENDED};
}

}  // namespace milim::app
