// Checks of the picture files the game loads: the full-screen picture (.scr), the views (.vie)
// and the run-coded drawings (.pic), by their type word and sizes.
#pragma once

#include <filesystem>
#include <string_view>

#include "diagnostics.h"

namespace milim::author {

enum class PictureType { kNone, kScreen, kView, kRuns };

PictureType PictureTypeOfName(const std::filesystem::path& file);

// Reports (on line 0, the whole file) what keeps the game from showing the picture as it is.
void CheckPicture(PictureType type, std::string_view bytes, Diagnostics& diag);

}  // namespace milim::author
