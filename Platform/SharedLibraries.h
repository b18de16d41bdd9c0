#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <string>
#include <vector>

// The members of a table of library functions listed by the X-macro LIST: one
// pointer per function, typed as the library's header declares it (so a wrong
// call fails to compile), and bind(), which looks each one up by its name.
#define PLATFORM_LIBRARY_FUNCTIONS(LIST)                                                                               \
    LIST(PLATFORM_LIBRARY_POINTER)                                                                                     \
    void bind(Platform::SharedLibraries& opened)                                                                       \
    {                                                                                                                  \
        LIST(PLATFORM_LIBRARY_BIND)                                                                                    \
    }
#define PLATFORM_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define PLATFORM_LIBRARY_BIND(name) opened.bind(name, #name);

namespace Platform {

// Libraries opened on first use instead of at start: each one left out of a
// program's link keeps its whole dependency tree from loading at every launch.
// Only fixed sonames are opened, so the loader looks them up in the system's
// library folders; they are never closed.
class SharedLibraries {
public:
    // Opens every soname; failed() tells whether one could not be opened.
    explicit SharedLibraries(std::initializer_list<const char*> sonames)
    {
        for (const char* soname : sonames) {
            void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                missing_ = soname;
                return;
            }
            handles_.push_back(handle);
        }
    }

    bool failed() const { return !missing_.empty(); }

    // The first soname or function that could not be found, for the error shown.
    const std::string& missing() const { return missing_; }

    // Sets `function` to the symbol `name` of whichever library has it, typed
    // as the caller's header declares it; false (and missing() names it) when none has.
    template<typename Function>
    bool bind(Function& function, const char* name)
    {
        for (void* handle : handles_)
            if (void* found = dlsym(handle, name)) {
                function = reinterpret_cast<Function>(found);
                return true;
            }
        if (missing_.empty())
            missing_ = name;
        return false;
    }

private:
    std::vector<void*> handles_;
    std::string missing_;
};

// A table declared with PLATFORM_LIBRARY_FUNCTIONS, its functions bound from
// `sonames`. Throws Error saying that `library` could not be loaded, and what
// was missing, when one is not there.
template<typename Table, typename Error>
Table loadLibraries(const std::string& library, std::initializer_list<const char*> sonames)
{
    SharedLibraries opened(sonames);
    Table table;
    table.bind(opened);
    if (opened.failed())
        throw Error(library + " could not be loaded (" + opened.missing() + ")");
    return table;
}

} // namespace Platform
