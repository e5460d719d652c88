/* The browser has no system font list: the page ships its fonts. These are the
 * declarations the engine's text table names (src/engine/platform/text_library.h), so
 * that it compiles in the web build; src/engine/platform/fontconfig_web.cpp answers
 * each call as fontconfig does when it finds nothing. Only for the web build. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef int FcBool;
typedef unsigned char FcChar8;
typedef unsigned int FcChar32;
#define FcFalse 0
#define FcTrue 1
#define FC_FILE "file"
#define FC_INDEX "index"
#define FC_SCALABLE "scalable"
#define FC_CHARSET "charset"
#define FC_COLOR "color"
#define FC_FONTFORMAT "fontformat"

typedef struct _FcPattern FcPattern;
typedef struct _FcCharSet FcCharSet;
typedef struct _FcConfig FcConfig;
typedef struct _FcFontSet {
    int nfont;
    int sfont;
    FcPattern** fonts;
} FcFontSet;
typedef enum _FcResult {
    FcResultMatch,
    FcResultNoMatch,
    FcResultTypeMismatch,
    FcResultNoId,
    FcResultOutOfMemory
} FcResult;
typedef enum _FcMatchKind { FcMatchPattern, FcMatchFont, FcMatchScan } FcMatchKind;

FcBool FcInit(void);
void FcFini(void);
FcPattern* FcNameParse(const FcChar8* name);
FcBool FcPatternAddBool(FcPattern* p, const char* object, FcBool b);
FcBool FcPatternAddCharSet(FcPattern* p, const char* object, const FcCharSet* c);
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind);
void FcDefaultSubstitute(FcPattern* pattern);
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result);
FcFontSet* FcFontSort(FcConfig* config, FcPattern* p, FcBool trim, FcCharSet** csp, FcResult* result);
void FcFontSetDestroy(FcFontSet* s);
FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s);
FcResult FcPatternGetInteger(const FcPattern* p, const char* object, int n, int* i);
FcResult FcPatternGetBool(const FcPattern* p, const char* object, int n, FcBool* b);
FcResult FcPatternGetCharSet(const FcPattern* p, const char* object, int n, FcCharSet** c);
void FcPatternDestroy(FcPattern* p);
FcCharSet* FcCharSetCreate(void);
FcBool FcCharSetAddChar(FcCharSet* fcs, FcChar32 ucs4);
FcBool FcCharSetHasChar(const FcCharSet* fcs, FcChar32 ucs4);
void FcCharSetDestroy(FcCharSet* fcs);

#ifdef __cplusplus
}
#endif
