// The game's files besides the exercise files (exercise_kinds.h names those): the title
// picture, the prizes' sprites, the intermission drawings and the voice clips. The data-folder
// lookup reads the list; each unit names its own files where it loads them.
#pragma once

#include <string_view>

namespace milim::kinds {

inline constexpr std::string_view kTitlePicture = "Tavit.scr";

inline constexpr std::string_view kOtherFiles[] = {
    kTitlePicture, "smalldon.vie", "smile.vie", "strekoza.vie", "vertolet.vie", "samolet.vie",
    "bear.vie",    "bird.vie",     "train.vie", "fl11.pic",     "fl12.pic",     "vt2.dts",
    "vt3.dts",     "vt4.dts",      "vt5.dts",   "vt6.dts",
};

}  // namespace milim::kinds
