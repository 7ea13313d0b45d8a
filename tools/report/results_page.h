// The teacher's page (web/results.html with its scripts, styles and charting library written
// in), made at build time by web/bundle-results.mjs.
#pragma once

namespace milim::report {

extern const char* const kResultsPage;

}  // namespace milim::report
