// The text libraries the engine calls itself (fontconfig to find fonts for what the UI
// font lacks, HarfBuzz for scripts, FriBidi for right-to-left order), loaded the first
// time text is laid out instead of when the program starts: with the libraries they
// bring they are a dozen that a run measuring no text (a headless start, graph) never
// uses. The font library opens HarfBuzz itself, as one of its own; the same copy serves
// both.
//
// The engine calls them by their own names; each definition here opens its library on
// the first call and forwards. A missing library is never a crash: its calls answer as
// on failure (no system font list, no script, no levels), the text stays left to right.
#include "engine/platform/text_library.h"

#include "engine/platform/lazy_library.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>

#include <cstring>

// (return type, name, parameters, arguments, the answer when the library is missing),
// as the headers declare each: a definition that does not match does not compile.
// clang-format off: one function a line, which the formatter would pack.
#define NOVEL_FONTCONFIG_FUNCTIONS(X)                                                                                  \
    X(FcBool, FcInit, (), (), FcFalse)                                                                                 \
    X(void, FcFini, (), (), void())                                                                                    \
    X(FcPattern*, FcNameParse, (const FcChar8* name), (name), nullptr)                                                 \
    X(FcBool, FcPatternAddBool, (FcPattern * p, const char* object, FcBool b), (p, object, b), FcFalse)                \
    X(FcBool, FcPatternAddCharSet, (FcPattern * p, const char* object, const FcCharSet* c), (p, object, c), FcFalse)   \
    X(FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern * p, FcMatchKind kind), (config, p, kind), FcFalse)    \
    X(void, FcDefaultSubstitute, (FcPattern * pattern), (pattern), void())                                             \
    X(FcPattern*, FcFontMatch, (FcConfig * config, FcPattern * p, FcResult * result), (config, p, result), nullptr)    \
    X(FcFontSet*, FcFontSort, (FcConfig * config, FcPattern * p, FcBool trim, FcCharSet * *csp, FcResult * result),    \
      (config, p, trim, csp, result), nullptr)                                                                         \
    X(void, FcFontSetDestroy, (FcFontSet * s), (s), void())                                                            \
    X(FcResult, FcPatternGetString, (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s),   \
      FcResultNoMatch)                                                                                                 \
    X(FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i), (p, object, n, i),       \
      FcResultNoMatch)                                                                                                 \
    X(FcResult, FcPatternGetBool, (const FcPattern* p, const char* object, int n, FcBool* b), (p, object, n, b),       \
      FcResultNoMatch)                                                                                                 \
    X(FcResult, FcPatternGetCharSet, (const FcPattern* p, const char* object, int n, FcCharSet** c),                   \
      (p, object, n, c), FcResultNoMatch)                                                                              \
    X(void, FcPatternDestroy, (FcPattern * p), (p), void())                                                            \
    X(FcCharSet*, FcCharSetCreate, (), (), nullptr)                                                                    \
    X(FcBool, FcCharSetAddChar, (FcCharSet * fcs, FcChar32 ucs4), (fcs, ucs4), FcFalse)                                \
    X(FcBool, FcCharSetHasChar, (const FcCharSet* fcs, FcChar32 ucs4), (fcs, ucs4), FcFalse)                           \
    X(void, FcCharSetDestroy, (FcCharSet * fcs), (fcs), void())

#define NOVEL_HARFBUZZ_FUNCTIONS(X)                                                                                    \
    X(hb_unicode_funcs_t*, hb_unicode_funcs_get_default, (), (), nullptr)                                              \
    X(hb_script_t, hb_unicode_script, (hb_unicode_funcs_t * ufuncs, hb_codepoint_t unicode), (ufuncs, unicode),        \
      HB_SCRIPT_COMMON)                                                                                                \
    X(hb_tag_t, hb_script_to_iso15924_tag, (hb_script_t script), (script), HB_TAG_NONE)                                \
    X(void, hb_tag_to_string, (hb_tag_t tag, char* buf), (tag, buf), (void)std::memcpy(buf, "Zyyy", 4))

#define NOVEL_FRIBIDI_FUNCTIONS(X)                                                                                     \
    X(FriBidiCharType, fribidi_get_bidi_type, (FriBidiChar ch), (ch), FRIBIDI_TYPE_ON)                                 \
    X(void, fribidi_get_bidi_types, (const FriBidiChar* str, const FriBidiStrIndex len, FriBidiCharType* btypes),      \
      (str, len, btypes), void())                                                                                      \
    X(void, fribidi_get_bracket_types,                                                                                 \
      (const FriBidiChar* str, const FriBidiStrIndex len, const FriBidiCharType* types, FriBidiBracketType* btypes),   \
      (str, len, types, btypes), void())                                                                               \
    X(FriBidiLevel, fribidi_get_par_embedding_levels_ex,                                                               \
      (const FriBidiCharType* bidi_types, const FriBidiBracketType* bracket_types, const FriBidiStrIndex len,          \
       FriBidiParType* pbase_dir, FriBidiLevel* embedding_levels),                                                     \
      (bidi_types, bracket_types, len, pbase_dir, embedding_levels), 0)
// clang-format on

namespace engine {

namespace {

#define NOVEL_TEXT_NAME(type, name, params, args, failed) #name,
#define NOVEL_TEXT_POINTER(type, name, params, args, failed) decltype(&::name) name = nullptr;
#define NOVEL_TEXT_BIND(type, name, params, args, failed) api.name = library.function<decltype(api.name)>(#name);

// One library: its loader, never destroyed (the fonts are closed by static destructors),
// and its functions, bound once on the first call of any of them; all null when it did
// not load.
#define NOVEL_TEXT_LIBRARY(Api, apiOf, soname, LIST)                                                                   \
    constexpr const char* k##Api##Functions[] = {LIST(NOVEL_TEXT_NAME)};                                               \
    LazyLibrary& apiOf##Library()                                                                                      \
    {                                                                                                                  \
        static LazyLibrary& library = *new LazyLibrary({soname}, k##Api##Functions);                                   \
        return library;                                                                                                \
    }                                                                                                                  \
    struct Api {                                                                                                       \
        LIST(NOVEL_TEXT_POINTER)                                                                                       \
    };                                                                                                                 \
    const Api& apiOf()                                                                                                 \
    {                                                                                                                  \
        static const Api instance = [] {                                                                               \
            Api api;                                                                                                   \
            LazyLibrary& library = apiOf##Library();                                                                   \
            if (library.load()) {                                                                                      \
                LIST(NOVEL_TEXT_BIND)                                                                                  \
            }                                                                                                          \
            return api;                                                                                                \
        }();                                                                                                           \
        return instance;                                                                                               \
    }

NOVEL_TEXT_LIBRARY(FontconfigApi, fontconfig, "libfontconfig.so.1", NOVEL_FONTCONFIG_FUNCTIONS)
NOVEL_TEXT_LIBRARY(HarfbuzzApi, harfbuzz, "libharfbuzz.so.0", NOVEL_HARFBUZZ_FUNCTIONS)
NOVEL_TEXT_LIBRARY(FribidiApi, fribidi, "libfribidi.so.0", NOVEL_FRIBIDI_FUNCTIONS)

bool replace(LazyLibrary& library, const std::string& soname)
{
    return soname.empty() || library.replaceSonames({soname});
}

} // namespace

bool replaceTextLibrariesForTesting(const std::string& fontconfig, const std::string& harfbuzz,
                                    const std::string& fribidi)
{
    bool replaced = replace(fontconfigLibrary(), fontconfig);
    replaced = replace(harfbuzzLibrary(), harfbuzz) && replaced;
    return replace(fribidiLibrary(), fribidi) && replaced;
}

} // namespace engine

// Not exported (no -rdynamic): the font library binds HarfBuzz's own functions.
#define NOVEL_TEXT_DEFINE(apiOf, type, name, params, args, failed)                                                     \
    extern "C" type name params                                                                                        \
    {                                                                                                                  \
        if (auto real = engine::apiOf().name)                                                                          \
            return real args;                                                                                          \
        return failed;                                                                                                 \
    }
#define NOVEL_FONTCONFIG_DEFINE(...) NOVEL_TEXT_DEFINE(fontconfig, __VA_ARGS__)
#define NOVEL_HARFBUZZ_DEFINE(...) NOVEL_TEXT_DEFINE(harfbuzz, __VA_ARGS__)
#define NOVEL_FRIBIDI_DEFINE(...) NOVEL_TEXT_DEFINE(fribidi, __VA_ARGS__)
NOVEL_FONTCONFIG_FUNCTIONS(NOVEL_FONTCONFIG_DEFINE)
NOVEL_HARFBUZZ_FUNCTIONS(NOVEL_HARFBUZZ_DEFINE)
NOVEL_FRIBIDI_FUNCTIONS(NOVEL_FRIBIDI_DEFINE)
