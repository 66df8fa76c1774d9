#include "HeifLibrary.h"

#include <dlfcn.h>

namespace {

// The soname the headers belong to (libheif 1.x).
constexpr const char* kSoname = "libheif.so.1";

const HeifLibrary* opened()
{
    // Never closed: decoders may still run on other threads at exit.
    void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static HeifLibrary library;
    bool whole = true;
#define NOMLET_HEIF_RESOLVE(name)                                                                                  \
    library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                                    \
    whole = whole && library.name;
    NOMLET_HEIF_FUNCTIONS(NOMLET_HEIF_RESOLVE)
#undef NOMLET_HEIF_RESOLVE
    return whole ? &library : nullptr;
}

} // namespace

const HeifLibrary* HeifLibrary::get()
{
    static const HeifLibrary* const library = opened();
    return library;
}
