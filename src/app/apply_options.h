// The parsed command line applied to the program: one function that every main calls (the
// desktop's and the browser's), so that an option works alike wherever the program runs. A new
// option is its parse (cli.cpp), its line in ApplyOptions, and the docs.
#pragma once

#include "app/cli.h"
#include "app/data_folder.h"
#include "exercises/run_record.h"

namespace milim::app {

// Applies the options and the data folder chosen (when one was) to the program: the data
// folders (the chosen one, then the installed data behind it), the menu's note of where the
// files come from when the run tells it, the seed, the contrast, the points view, the console
// font, the volume, the sound mode, the voice, the shuffle and the classroom mode. Called before
// the backend is installed, so that its first picture shows the colours asked for (and its
// pointer is the mode's), and so before the sound start-up (first thing in the program's body)
// looks for the card. What only one backend takes (the window's size, the script) is its main's.
void ApplyOptions(const Options& options, const DataFolderChoice& data);

// The pupil of --pupil, whose runs go to `sink` (each start has its own); without one, nothing
// is recorded.
void ApplyRecording(const Options& options, RecordSink& sink);

}  // namespace milim::app
