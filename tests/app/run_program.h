#pragma once
// Running the built programs from a test: a shell command with its standard output and
// error caught in files of a scratch folder.
#include "support/test_world.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace novel::testing {

inline const std::string kProgramFolder = std::string(NOVEL_BINARY_DIR) + "/bin/";

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Finished {
    int status = -1;
    std::string out, err;
};

inline Finished runShell(const std::string& command, const TempFolder& scratch)
{
    const auto out = scratch.path() / "stdout", err = scratch.path() / "stderr";
    int raw = std::system((command + " >" + out.string() + " 2>" + err.string() + " </dev/null").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

} // namespace novel::testing
