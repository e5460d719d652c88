// The browser build has no system font list (its fonts come with the page, see
// assets/installed_fonts_web.cpp); the text table still names fontconfig's functions,
// and each answers here as fontconfig does when it is not configured.
#include "engine/platform/text_library.h"

extern "C" {
#define NOVEL_NO_FONT_LIST(type, name, params, args, failed)                                                           \
    type name params { return failed; }
NOVEL_FONTCONFIG_FUNCTIONS(NOVEL_NO_FONT_LIST)
#undef NOVEL_NO_FONT_LIST
}
