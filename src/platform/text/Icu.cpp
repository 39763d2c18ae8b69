#include "platform/text/Icu.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace kavelor::text::icu {

namespace {

#define KAVELOR_ICU_TEXT2(x) #x
#define KAVELOR_ICU_TEXT(x) KAVELOR_ICU_TEXT2(x)

void* OpenLibrary(const char* name) {
    void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        throw std::runtime_error(std::string("cannot load ICU (") + (why ? why : name) + ")");
    }
    return library;
}

void* Symbol(void* library, const char* name) {
    void* f = dlsym(library, name);
    if (!f) throw std::runtime_error(std::string("ICU has no function ") + name);
    return f;
}

TApi Load() {
    TApi api;
    void* uc = OpenLibrary("libicuuc.so." U_ICU_VERSION_SHORT);
    void* i18n = OpenLibrary("libicui18n.so." U_ICU_VERSION_SHORT);
#define KAVELOR_ICU_UC(f) \
    api.f = reinterpret_cast<decltype(api.f)>(Symbol(uc, KAVELOR_ICU_TEXT(f)));
#define KAVELOR_ICU_I18N(f) \
    api.f = reinterpret_cast<decltype(api.f)>(Symbol(i18n, KAVELOR_ICU_TEXT(f)));
    KAVELOR_ICU_UC_FUNCTIONS(KAVELOR_ICU_UC)
    KAVELOR_ICU_I18N_FUNCTIONS(KAVELOR_ICU_I18N)
#undef KAVELOR_ICU_UC
#undef KAVELOR_ICU_I18N
    return api;
}

}  // namespace

const TApi& Api() {
    static const TApi api = Load();  // the libraries stay open for the life of the process
    return api;
}

}  // namespace kavelor::text::icu
