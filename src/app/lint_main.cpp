// `novel-lint`: the story lint as a program of its own, linked with only what reading a
// content folder needs; `novel lint` runs it. The font library (with the window library
// it needs) opens only when the overflow check meets a line that the UI font file's own
// widths do not prove to fit.
#include "app/lint.h"
#include "engine/core/guarded_main.h"

#include <iostream>
#include <string_view>

namespace {

int run(int argc, char** argv)
{
    std::string_view usage =
        "Usage: novel lint --content DIR [--partial]\n"
        "Checks the story content and reports every problem.\n"
        "  --content DIR  content folder\n"
        "  --partial      a story in progress: catalogue chapters the index does not list are one warning\n";
    const char* content = nullptr;
    novel::LintOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--partial")
            options.partial = true;
        else if (arg == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (arg.starts_with("--content="))
            content = argv[i] + std::string_view("--content=").size();
        else {
            std::cerr << "novel-lint: unknown argument '" << arg << "'\n" << usage;
            return 2;
        }
    }
    if (!content) {
        std::cerr << "novel-lint: --content is required\n" << usage;
        return 2;
    }
    return novel::runLint(content, std::cout, novel::LintTables::game(), options);
}

} // namespace

int main(int argc, char** argv)
{
    return engine::guardedMain("novel-lint", [&] { return run(argc, argv); });
}
