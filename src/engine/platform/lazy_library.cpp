/*
 * Opens a group of shared libraries with dlopen and looks up a fixed list of function names in
 * them, all or nothing. load() does this once under a once-flag; address() then answers from the
 * table, where entry i belongs to name i. After a failure the object keeps its error text and
 * hands out no address.
 */
#include "engine/platform/lazy_library.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

namespace engine {

LazyLibrary::LazyLibrary(std::vector<std::string> sonames, std::span<const char* const> functions)
    : m_sonames(std::move(sonames)), m_functions(functions)
{
}

bool LazyLibrary::load()
{
    // Threads that arrive during the first load wait here until it has finished, so m_ok needs no
    // lock of its own.
    std::call_once(m_once, [this] {
        open();
        m_tried.store(true, std::memory_order_release);
    });
    return m_ok;
}

void LazyLibrary::open()
{
    std::vector<void*> handles;
    for (const std::string& soname : m_sonames) {
        // RTLD_NOW resolves the library's own undefined functions here, so a broken dependency
        // shows up as a load error and not at some later call.
        void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // The loader's message starts with the name it was given; say it once.
            const char* text = dlerror();
            std::string why = text ? text : "";
            if (why.starts_with(soname + ": "))
                why.erase(0, soname.size() + 2);
            m_error = soname + " could not be loaded (" + (why.empty() ? "not found" : why) + ")";
            return;
        }
        handles.push_back(handle);
    }
    // The missing names are gathered before giving up, so that one message lists them all.
    std::string missing;
    m_addresses.assign(m_functions.size(), nullptr);
    for (std::size_t i = 0; i < m_functions.size(); ++i) {
        for (void* handle : handles)
            if ((m_addresses[i] = dlsym(handle, m_functions[i])))
                break;
        if (!m_addresses[i])
            missing += (missing.empty() ? "" : ", ") + std::string(m_functions[i]);
    }
    if (!missing.empty()) {
        std::string libraries;
        for (const std::string& soname : m_sonames)
            libraries += (libraries.empty() ? "" : ", ") + soname;
        m_error = libraries + " has no " + missing;
        m_addresses.assign(m_functions.size(), nullptr);
        return;
    }
    m_ok = true;
}

void* LazyLibrary::address(std::string_view function) const
{
    if (!m_ok)
        return nullptr;
    for (std::size_t i = 0; i < m_functions.size(); ++i)
        if (function == m_functions[i])
            return m_addresses[i];
    return nullptr;
}

bool LazyLibrary::replaceSonames(std::vector<std::string> sonames)
{
    if (tried())
        return false;
    m_sonames = std::move(sonames);
    return true;
}

} // namespace engine
