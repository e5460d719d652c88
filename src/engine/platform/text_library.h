/*
 * Lists the fontconfig, HarfBuzz and FriBidi functions in three macro tables and builds TextApi, a
 * struct of function pointers, from them. Each table takes a macro X and applies it to every row,
 * so one list can yield members, names or definitions depending on the X passed in. TextApi uses
 * only the name column; the parameters, arguments and failure answer are there for other
 * expansions.
 */
#pragma once
// The text libraries the engine calls itself (fontconfig to find fonts for what the UI
// font lacks, HarfBuzz for scripts, FriBidi for right-to-left order), from the window
// plug-in: textLibrary().FcInit(). When they are missing, calls answer as on failure
// (no system font list, no script, no levels) and the text stays left to right.
#include "engine/platform/window_library.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>

#include <cstring>

// (return type, name, parameters, arguments, the answer when the library is missing).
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

// The failure answers fit together: without the library a character's script is HB_SCRIPT_COMMON,
// and hb_tag_to_string writes "Zyyy", the ISO 15924 code for that script, whatever tag it is
// given. It writes exactly four bytes and no terminator, as HarfBuzz does, so buf needs room for
// four and the caller must bound the text itself. The cast to void discards memcpy's result, so
// the expression can stand in a return statement of a void function.
#define NOVEL_HARFBUZZ_FUNCTIONS(X)                                                                                    \
    X(hb_unicode_funcs_t*, hb_unicode_funcs_get_default, (), (), nullptr)                                              \
    X(hb_script_t, hb_unicode_script, (hb_unicode_funcs_t * ufuncs, hb_codepoint_t unicode), (ufuncs, unicode),        \
      HB_SCRIPT_COMMON)                                                                                                \
    X(hb_tag_t, hb_script_to_iso15924_tag, (hb_script_t script), (script), HB_TAG_NONE)                                \
    X(void, hb_tag_to_string, (hb_tag_t tag, char* buf), (tag, buf), (void)std::memcpy(buf, "Zyyy", 4))

// The calls feed one another: the character types go into the bracket types, and both go into the
// embedding levels. The void failure answers leave their output arrays untouched, and a level
// result of 0 is FriBidi's own sign of failure (success gives the highest level plus one), so
// embedding_levels must not be read after a 0. For plain left-to-right text the highest level is 0
// and the result is 1.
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

// For FcInit this gives: decltype(&::FcInit) FcInit = nullptr; The type is taken from the
// library's header, so it cannot drift from the real declaration, and the leading :: picks the
// global function, not the member of the same name.
#define NOVEL_TEXT_POINTER(type, name, params, args, failed) decltype(&::name) name = nullptr;
// Pointers start out null, so a TextApi that nobody has filled can be tested before a call.
// Members are laid out in table order: code that shares one across a plug-in boundary must be
// built from the same tables, or a call would go through the wrong pointer.
struct TextApi {
    // All three tables expand into one struct, so a function name may appear only once among them;
    // a new row adds its member here by itself.
    NOVEL_FONTCONFIG_FUNCTIONS(NOVEL_TEXT_POINTER)
    NOVEL_HARFBUZZ_FUNCTIONS(NOVEL_TEXT_POINTER)
    NOVEL_FRIBIDI_FUNCTIONS(NOVEL_TEXT_POINTER)
};
#undef NOVEL_TEXT_POINTER

} // namespace engine
