#pragma once
// Libraries the program loads on their first use instead of at process start,
// so that the first window does not wait for them. Each is opened by the soname
// it was built against, from the system's library folders, as a linked library
// would be; the functions the program calls forward to it.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace zrv::loaded {

inline void* open(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        std::fprintf(stderr, "%s: %s\n", soname, dlerror());
    return handle;
}

// A library the program cannot run without that went missing after the
// installation: the message says which, in the user's language, and the
// program stops as it would have at its start.
[[noreturn]] inline void missing(const char* soname, const char* name) {
    std::fprintf(stderr,
                 "Eine Bibliothek des Systems (%s) fehlt oder ist unvollständig (%s). "
                 "Bitte installieren Sie das Programm neu.\n",
                 soname, name);
    std::abort();
}

// The function `name` of the library, or null.
template <typename F> F lookup(void* handle, const char* name) {
    return reinterpret_cast<F>(handle ? dlsym(handle, name) : nullptr);
}

template <typename F> F resolve(void* handle, const char* soname, const char* name) {
    const F f = lookup<F>(handle, name);
    if (!f)
        missing(soname, name);
    return f;
}

} // namespace zrv::loaded

// Defines `name` with the signature its header declares, forwarding to the same
// function of the library `handleFn()` returns.
#define ZRV_LOADED_FORWARD(handleFn, soname, ret, name, params, args)                              \
    extern "C" ret name params {                                                                   \
        static const auto f =                                                                      \
            zrv::loaded::resolve<decltype(&::name)>(handleFn(), soname, #name);                   \
        return f args;                                                                             \
    }
