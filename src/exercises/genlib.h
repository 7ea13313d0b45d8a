// GENLIB: the screen set-up, the exercise data files, the matching exercise run, the answer
// check, the results screen and the vowel points. Each piece has a header of its own; this one
// gathers them under the unit's name.
#pragma once

#include "exercises/answer_check.h"
#include "exercises/exercise_files.h"
#include "exercises/matching_run.h"
#include "exercises/matching_screen.h"
#include "exercises/missing_file.h"
#include "exercises/results.h"
#include "exercises/vowel_points.h"
#include "shell/screen_setup.h"
