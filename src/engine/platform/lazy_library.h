#pragma once
// A shared library opened the first time the engine needs it instead of when the
// program starts. The window, font, sound, movie, network and speech libraries each
// bring dozens of others, all bound at load time, that most runs (headless ones, lint,
// graph) never use; linked in, they were most of the time a start took.
//
// One LazyLibrary per library (or per group opened together): its sonames and the
// names of the functions the engine calls. load() opens and resolves them once and
// says whether every one was found; error() says which library or function is missing.
//
//     constexpr const char* kFunctions[] = {NOVEL_FOO_FUNCTIONS(NOVEL_LAZY_NAME)};
//     LazyLibrary library({"libfoo.so.1"}, kFunctions);
//     if (library.load()) { FooApi api; NOVEL_FOO_FUNCTIONS(NOVEL_LAZY_BIND) }
#include <atomic>
#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LazyLibrary {
public:
    // `sonames` open in order (a later one may need an earlier one), each local to
    // itself so that its names stay out of everyone's way; a function is looked for in
    // each in turn. `functions` must outlive the object.
    LazyLibrary(std::vector<std::string> sonames, std::span<const char* const> functions);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens and resolves on the first call, from any thread; the same answer after. The
    // libraries stay open for the life of the process.
    bool load();
    // Whether load() has run, whatever it answered.
    bool tried() const { return m_tried.load(std::memory_order_acquire); }
    // Why the library cannot be used, naming it ("libfoo.so.1 could not be loaded
    // (...)", "libfoo.so.1 has no foo_open, foo_close"); empty when it loaded.
    const std::string& error() const { return m_error; }
    // The address of the function of that name; null before a successful load() or
    // for a name not given at construction.
    void* address(std::string_view function) const;
    template<typename Function>
    Function function(std::string_view name) const
    {
        return reinterpret_cast<Function>(address(name));
    }

    // Tests point the library at other sonames (one that does not exist, to see the
    // error a player would). False, and nothing changes, once load() has run.
    bool replaceSonames(std::vector<std::string> sonames);

private:
    void open();

    std::vector<std::string> m_sonames;
    std::span<const char* const> m_functions;
    std::vector<void*> m_addresses;
    std::string m_error;
    bool m_ok = false;
    std::once_flag m_once;
    std::atomic<bool> m_tried {false};
};

} // namespace engine

// For an X-macro list of function names: the names as an array initialiser, and the
// binding of a struct `api`'s member of each name from a LazyLibrary `library`.
#define NOVEL_LAZY_NAME(name) #name,
#define NOVEL_LAZY_BIND(name) api.name = library.function<decltype(api.name)>(#name);
