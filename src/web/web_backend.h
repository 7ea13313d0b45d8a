// The browser backend: the frame drawn on the page's canvas, keys, mouse and touch from the
// page, the audio engine's output played through WebAudio. The program's waits yield to the
// browser (ASYNCIFY), so its flow stays as in the window.
#pragma once

#include <string_view>

namespace milim::platform {

struct WebOptions {
  bool integer_scaling = false;
};

// Installs the backend; the page has made (or failed to make) its audio output before.
void InstallWebBackend(const WebOptions& options);

// The program ended with `code`: the page shows its end.
void WebProgramEnded(int code);

// Hands a pupil's run record (one line of JSON) to the page, which keeps it in the browser's
// storage and says on the page when it cannot; false when the page did not take it.
bool KeepRecordInPage(std::string_view line);

}  // namespace milim::platform
