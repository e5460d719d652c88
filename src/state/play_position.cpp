/*
 * Maps the position onto three integer keys: saving hands them to Prefs in a single call, while
 * loading reads them one by one, with the catalogue's 0 for a key that is absent.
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

PlayPosition savedPlayPosition()
{
    return {pref::get<PrefKey::SavedChapterId>(), pref::get<PrefKey::SavedSceneSeriesId>(),
            pref::get<PrefKey::SavedSceneId>()};
}

} // namespace novel
