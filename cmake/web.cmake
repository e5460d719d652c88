# The browser build (scripts/web): the engine with its browser backends, the game's
# modules as the desktop build makes them, and `novel-web`, the program the page loads.
# The libraries come from NOVEL_WEB_PREFIX, where scripts/web built them with emscripten.
if(NOT NOVEL_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs NOVEL_WEB_PREFIX (scripts/web sets it)")
endif()

set(NOVEL_BUILD_TESTS OFF)
set(NOVEL_BUILD_BENCH OFF)
set(NOVEL_BUILD_CONTENT OFF)
# The page puts the UI font here in the program's file system.
set(NOVEL_FONT_PATH "/fonts/DejaVuSans.ttf")
set(NOVEL_WEB_FALLBACK_FONTS "/fonts/NotoSansCJK-Subset.otf")

function(novel_web_library target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FILES;INCLUDES")
  set(files)
  foreach(file IN LISTS ARG_FILES)
    list(APPEND files ${NOVEL_WEB_PREFIX}/lib/${file})
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(includes ${NOVEL_WEB_PREFIX}/include)
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND includes ${NOVEL_WEB_PREFIX}/include/${dir})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}"
    INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

# The names the desktop build's targets have, so the modules link the same way.
novel_web_library(PkgConfig::SDL2 FILES libSDL2_ttf.a libSDL2_mixer.a libSDL2.a libharfbuzz.a libfreetype.a
  INCLUDES SDL2 harfbuzz freetype2)
novel_web_library(PkgConfig::TEXT_SHAPING FILES libharfbuzz.a libfribidi.a INCLUDES harfbuzz fribidi)
novel_web_library(PkgConfig::PNG FILES libpng16.a libz.a)
novel_web_library(PkgConfig::PHYSFS FILES libphysfs.a)
novel_web_library(PkgConfig::PCRE2 FILES libpcre2-8.a)
novel_web_library(pugixml::static FILES libpugixml.a)
novel_web_library(nlohmann_json::nlohmann_json)

# The game catches a few exceptions (a garbled answer from the service); emscripten
# leaves them out unless asked.
target_compile_options(novel_warnings INTERFACE -fexceptions)
target_link_options(novel_warnings INTERFACE -fexceptions)
# A timed routine hands over to the next with a tail call (symmetric transfer).
target_compile_options(novel_warnings INTERFACE -mtail-call)
target_link_options(novel_warnings INTERFACE -mtail-call)
target_compile_definitions(novel_warnings INTERFACE PCRE2_STATIC)
# What the toolchain's C++ library lacks of C++20 (<coroutine>, std::bit_cast).
target_include_directories(novel_warnings SYSTEM BEFORE INTERFACE ${PROJECT_SOURCE_DIR}/web/compat)
novel_web_library(CLI11::CLI11)

# The engine: its desktop sources, less those a browser backend stands in for.
file(GLOB_RECURSE NOVEL_ENGINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/engine/*.cpp)
file(GLOB_RECURSE NOVEL_ENGINE_WEB_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/engine/*_web.cpp)
list(REMOVE_ITEM NOVEL_ENGINE_SOURCES ${NOVEL_ENGINE_WEB_SOURCES})
foreach(web_source IN LISTS NOVEL_ENGINE_WEB_SOURCES)
  # foo_web.cpp replaces foo.cpp; a backend of its own replaces what its header names.
  string(REGEX REPLACE "_web\\.cpp$" ".cpp" desktop_source ${web_source})
  list(REMOVE_ITEM NOVEL_ENGINE_SOURCES ${desktop_source})
endforeach()
# FFmpeg and libcurl have no place in the page; the window plug-in is linked in whole
# (platform/plugin_web.cpp).
set(NOVEL_WEB_DESKTOP_ONLY platform/ffmpeg_library.cpp platform/media_plugin.cpp net/curl_library.cpp
  plugins/media_plugin.cpp plugins/network_plugin.cpp)
foreach(source IN LISTS NOVEL_WEB_DESKTOP_ONLY)
  list(REMOVE_ITEM NOVEL_ENGINE_SOURCES ${PROJECT_SOURCE_DIR}/src/engine/${source})
endforeach()
add_library(novel_engine STATIC ${NOVEL_ENGINE_SOURCES} ${NOVEL_ENGINE_WEB_SOURCES})
target_include_directories(novel_engine PUBLIC ${PROJECT_SOURCE_DIR}/src)
list(JOIN NOVEL_WEB_FALLBACK_FONTS "," fallback_fonts)
target_compile_definitions(novel_engine PUBLIC NOVEL_FONT_PATH="${NOVEL_FONT_PATH}"
  NOVEL_WEB_FALLBACK_FONTS="${fallback_fonts}")
target_link_libraries(novel_engine PUBLIC novel_warnings nlohmann_json::nlohmann_json PkgConfig::SDL2 PkgConfig::TEXT_SHAPING
  PkgConfig::PNG PkgConfig::PHYSFS PkgConfig::PCRE2 pugixml::static)

# The tools' sources that need threads or processes; the page never runs the tools.
set(NOVEL_WEB_SKIPPED_SOURCES ${PROJECT_SOURCE_DIR}/src/app/media_lint.cpp ${PROJECT_SOURCE_DIR}/src/app/lint.cpp)
add_subdirectory(${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)

# `novel-web`: the game in the page. Single-threaded; the page (web/index.html) fills
# the file system with what the first screens need before main() runs.
add_executable(novel-web ${PROJECT_SOURCE_DIR}/src/app/page_main_web.cpp)
target_link_libraries(novel-web PRIVATE novel_app novel_warnings)
target_compile_definitions(novel_app PRIVATE NOVEL_VERSION="${PROJECT_VERSION}")
set_target_properties(novel-web PROPERTIES OUTPUT_NAME novel SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/page)
target_link_options(novel-web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sFETCH=1 -sFORCE_FILESYSTEM=1 -sMODULARIZE=1 -sEXPORT_NAME=createNovel
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,cwrap,callMain,addRunDependency,removeRunDependency
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_novel_page_type,_novel_page_tap_point,_novel_page_inspect
  --profiling-funcs -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -lidbfs.js
  --js-library ${PROJECT_SOURCE_DIR}/web/novel_library.js)
set_property(TARGET novel-web APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/novel_library.js)
