/*
 * Moves the resume position between PlayPosition and the preference store. Both writers hand all
 * their keys to a single Prefs::setTogether call, so they must not be split into separate sets.
 */
#include "state/play_position.h"

#include "engine/prefs/prefs.h"
#include "state/pref_access.h"

namespace novel {

bool savePlayPosition(const PlayPosition& position)
{
    using engine::PrefValue;
    return engine::Prefs::setTogether({
        {pref::key<PrefKey::SavedChapterId>(), PrefValue::ofInt(position.chapterId)},
        {pref::key<PrefKey::SavedSceneSeriesId>(), PrefValue::ofInt(position.sceneSeriesId)},
        {pref::key<PrefKey::SavedSceneId>(), PrefValue::ofInt(position.sceneId)},
    });
}

bool storeLoadedPlay(const LoadedPlay& play)
{
    using engine::PrefValue;
    // Points and their chapters are parallel arrays and the story id says whose they are, so they
    // go in with the position. The arrays are stored as the text that PrefsX::GetIntArray reads
    // back.
    return engine::Prefs::setTogether({
        {pref::key<PrefKey::SavedChapterId>(), PrefValue::ofInt(play.position.chapterId)},
        {pref::key<PrefKey::SavedSceneSeriesId>(), PrefValue::ofInt(play.position.sceneSeriesId)},
        {pref::key<PrefKey::SavedSceneId>(), PrefValue::ofInt(play.position.sceneId)},
        {pref::key<PrefKey::GamePoints>(), PrefValue::ofText(PrefsX::encodeIntArray(play.points))},
        {pref::key<PrefKey::GamePointsChapters>(), PrefValue::ofText(PrefsX::encodeIntArray(play.pointChapters))},
        {pref::key<PrefKey::GamePointsStoryId>(), PrefValue::ofInt(play.pointStory)},
        {pref::key<PrefKey::GameMusicPlaying>(), PrefValue::ofInt(play.musicId)},
    });
}

PlayPosition savedPlayPosition()
{
    // Absent keys read as the catalogue default 0, so a store without a position gives the same
    // value as a default PlayPosition.
    return {pref::get<PrefKey::SavedChapterId>(), pref::get<PrefKey::SavedSceneSeriesId>(),
            pref::get<PrefKey::SavedSceneId>()};
}

} // namespace novel
