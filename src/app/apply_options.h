// The parsed command line applied to the program: one function that every main calls (the
// desktop's and the browser's), so that an option works alike wherever the program runs. A new
// option is its parse (cli.cpp), its line in ApplyOptions, and the docs.
#pragma once

#include "app/cli.h"
#include "app/data_folder.h"

namespace milim::app {

// Applies the options and the data folder chosen (when one was) to the program: the data
// folder, the seed, the contrast, the points view, the console font, the volume, the sound
// mode, the voice and the shuffle. Called before the backend is installed, so that its first
// picture shows the colours asked for, and so before the sound start-up (first thing in the
// program's body) looks for the card. What only one backend takes (the window's size, the script)
// is its main's.
void ApplyOptions(const Options& options, const DataFolderChoice& data);

}  // namespace milim::app
