// milim-author: exercise files from their teacher-written sources, and back.
#include <iostream>
#include <string>
#include <vector>

#include "author.h"
#include "tool_files.h"

int main(int argc, char** argv) {
  return milim::tools::RunGuarded("milim-author", 2, [&] {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return milim::author::RunAuthor(args, std::cout, std::cerr);
  });
}
