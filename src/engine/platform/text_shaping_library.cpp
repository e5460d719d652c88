// The text libraries the engine calls itself: fontconfig (finding an installed font
// for a character the UI font lacks), HarfBuzz's Unicode tables (a character's script)
// and fribidi (writing direction). Each is opened the first time one of its functions
// is called, not when the program starts: text the UI font file settles alone (the
// story lint's plain lines) never needs them, and binding them and what they bring
// (FreeType, GLib, graphite, expat and more) was a good part of a short run's start.
//
// As with the window library, the engine calls the functions by their own names and
// the definitions here bind the real ones on the first call. A library that is missing
// answers as it would on failure: no font configuration (so no fallback fonts), every
// character of unknown script, every paragraph left to right.
#include "engine/platform/lazy_library.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>

// (return type, name, parameters, arguments, the answer when the library is missing).
// clang-format off: one function a line, which the formatter would pack.
#define NOVEL_FONTCONFIG_FUNCTIONS(X)                                                                                  \
    X(FcBool, FcCharSetAddChar, (FcCharSet * fcs, FcChar32 ucs4), (fcs, ucs4), FcFalse)                                \
    X(FcCharSet*, FcCharSetCreate, (void), (), nullptr)                                                                \
    X(void, FcCharSetDestroy, (FcCharSet * fcs), (fcs), void())                                                        \
    X(FcBool, FcCharSetHasChar, (const FcCharSet* fcs, FcChar32 ucs4), (fcs, ucs4), FcFalse)                           \
    X(FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern * p, FcMatchKind kind), (config, p, kind), FcFalse)    \
    X(void, FcDefaultSubstitute, (FcPattern * pattern), (pattern), void())                                             \
    X(void, FcFini, (void), (), void())                                                                                \
    X(FcPattern*, FcFontMatch, (FcConfig * config, FcPattern * p, FcResult * result), (config, p, result), nullptr)    \
    X(void, FcFontSetDestroy, (FcFontSet * s), (s), void())                                                            \
    X(FcFontSet*, FcFontSort, (FcConfig * config, FcPattern * p, FcBool trim, FcCharSet * *csp, FcResult * result),    \
      (config, p, trim, csp, result), nullptr)                                                                         \
    X(FcBool, FcInit, (void), (), FcFalse)                                                                             \
    X(FcPattern*, FcNameParse, (const FcChar8* name), (name), nullptr)                                                 \
    X(FcBool, FcPatternAddBool, (FcPattern * p, const char* object, FcBool b), (p, object, b), FcFalse)                \
    X(FcBool, FcPatternAddCharSet, (FcPattern * p, const char* object, const FcCharSet* c), (p, object, c), FcFalse)   \
    X(void, FcPatternDestroy, (FcPattern * p), (p), void())                                                            \
    X(FcResult, FcPatternGetBool, (const FcPattern* p, const char* object, int n, FcBool* b), (p, object, n, b),       \
      FcResultNoMatch)                                                                                                 \
    X(FcResult, FcPatternGetCharSet, (const FcPattern* p, const char* object, int n, FcCharSet** c),                   \
      (p, object, n, c), FcResultNoMatch)                                                                              \
    X(FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i), (p, object, n, i),       \
      FcResultNoMatch)                                                                                                 \
    X(FcResult, FcPatternGetString, (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s),   \
      FcResultNoMatch)

#define NOVEL_HARFBUZZ_FUNCTIONS(X)                                                                                    \
    X(hb_tag_t, hb_script_to_iso15924_tag, (hb_script_t script), (script), HB_TAG('Z', 'y', 'y', 'y'))                 \
    X(void, hb_tag_to_string, (hb_tag_t tag, char* buf), (tag, buf), void())                                           \
    X(hb_unicode_funcs_t*, hb_unicode_funcs_get_default, (void), (), nullptr)                                          \
    X(hb_script_t, hb_unicode_script, (hb_unicode_funcs_t * ufuncs, hb_codepoint_t unicode), (ufuncs, unicode),        \
      HB_SCRIPT_UNKNOWN)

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

// One library's functions, bound on the first call of any of them; all null when it
// did not load.
#define NOVEL_TEXT_LIBRARY(Api, accessor, soname, FUNCTIONS)                                                           \
    struct Api {                                                                                                       \
        FUNCTIONS(NOVEL_TEXT_POINTER)                                                                                  \
    };                                                                                                                 \
    const Api& accessor()                                                                                              \
    {                                                                                                                  \
        static constexpr const char* kFunctions[] = {FUNCTIONS(NOVEL_TEXT_NAME)};                                      \
        static const Api instance = [] {                                                                               \
            Api api;                                                                                                   \
            static LazyLibrary library({soname}, kFunctions);                                                          \
            if (library.load()) {                                                                                      \
                FUNCTIONS(NOVEL_TEXT_BIND)                                                                             \
            }                                                                                                          \
            return api;                                                                                                \
        }();                                                                                                           \
        return instance;                                                                                               \
    }

NOVEL_TEXT_LIBRARY(FontconfigApi, fontconfigApi, "libfontconfig.so.1", NOVEL_FONTCONFIG_FUNCTIONS)
NOVEL_TEXT_LIBRARY(HarfbuzzApi, harfbuzzApi, "libharfbuzz.so.0", NOVEL_HARFBUZZ_FUNCTIONS)
NOVEL_TEXT_LIBRARY(FribidiApi, fribidiApi, "libfribidi.so.0", NOVEL_FRIBIDI_FUNCTIONS)

} // namespace

} // namespace engine

// The definitions the engine's calls bind to; not exported, so the font library binds
// the real HarfBuzz when it is opened.
#define NOVEL_FONTCONFIG_DEFINE(type, name, params, args, failed)                                                      \
    extern "C" type name params                                                                                        \
    {                                                                                                                  \
        if (auto real = engine::fontconfigApi().name)                                                                  \
            return real args;                                                                                          \
        return failed;                                                                                                 \
    }
#define NOVEL_HARFBUZZ_DEFINE(type, name, params, args, failed)                                                        \
    extern "C" type name params                                                                                        \
    {                                                                                                                  \
        if (auto real = engine::harfbuzzApi().name)                                                                    \
            return real args;                                                                                          \
        return failed;                                                                                                 \
    }
#define NOVEL_FRIBIDI_DEFINE(type, name, params, args, failed)                                                         \
    extern "C" type name params                                                                                        \
    {                                                                                                                  \
        if (auto real = engine::fribidiApi().name)                                                                     \
            return real args;                                                                                          \
        return failed;                                                                                                 \
    }

NOVEL_FONTCONFIG_FUNCTIONS(NOVEL_FONTCONFIG_DEFINE)
NOVEL_HARFBUZZ_FUNCTIONS(NOVEL_HARFBUZZ_DEFINE)
NOVEL_FRIBIDI_FUNCTIONS(NOVEL_FRIBIDI_DEFINE)
