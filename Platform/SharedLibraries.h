#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <string>
#include <vector>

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

} // namespace Platform
