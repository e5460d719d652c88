#include "state/play_position.h"

#include "engine/prefs/prefs.h"
#include "state/pref_catalogue.h"

namespace novel {

bool savePlayPosition(const PlayPosition& position)
{
    using engine::PrefValue;
    return engine::Prefs::setTogether({
        {prefKey(PrefKey::SavedChapterId), PrefValue::ofInt(position.chapterId)},
        {prefKey(PrefKey::SavedSceneSeriesId), PrefValue::ofInt(position.sceneSeriesId)},
        {prefKey(PrefKey::SavedSceneId), PrefValue::ofInt(position.sceneId)},
    });
}

PlayPosition savedPlayPosition()
{
    return {engine::Prefs::getInt(prefKey(PrefKey::SavedChapterId), 0),
            engine::Prefs::getInt(prefKey(PrefKey::SavedSceneSeriesId), 0),
            engine::Prefs::getInt(prefKey(PrefKey::SavedSceneId), 0)};
}

} // namespace novel
