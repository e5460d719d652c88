#pragma once
// The content's media and settings as the game will meet them: every PNG (a whole file,
// within the picture size the game accepts, decoded by the game's decoder), every audio
// clip decoded to its end, the intro movie opened with its video stream, the story files
// in the encoding they declare, and game_settings.json with the keys and kinds the game
// reads. Each finding names the file, and the line where there is one.
#include "app/story_content.h"
#include "app/text_encoding.h"

#include "engine/render/picture.h"
#include <cstddef>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace novel {

// The largest picture the game will show: the engine's own bounds, a side and the
// decoded bytes of a square of that side.
inline constexpr int kMaxPictureSide = int(engine::kMaxPictureSide);
inline constexpr std::size_t kMaxPictureBytes = std::size_t(engine::kMaxPictureSide) * engine::kMaxPictureSide * 4;

// `checked`: the encoding checks the story read made of the files it read (so those are
// not read again); any other story file is read and checked here.
void lintMedia(const std::filesystem::path& contentDir, std::vector<ContentFinding>& findings,
               const EncodingChecks* checked = nullptr);

// One PNG's finding, or empty when the game can show it. `shown` names it in messages.
// Any thread.
std::string pngProblem(std::span<const std::byte> bytes, const std::string& shown);
// One clip's finding, or empty when it decodes to its end; after
// engine::prepareAudioDecoding(). Any thread.
std::string clipProblem(const std::filesystem::path& file);

} // namespace novel
