#pragma once
// The cloud copy of the progress flags, on the game controller's object. This is a
// placeholder until the real transfers land: the routines end at once and count how
// often they were started, which is what the controller's callers can see.
#include "engine/core/component.h"
#include "engine/core/task.h"

namespace novel {

class Vellix_L_SaveState : public engine::Component {
public:
    void SavePrefs();
    void LoadPrefs();
    engine::Task SavePrefsToVellix();
    engine::Task LoadPrefsToVellix();

    int uploadsStarted() const { return m_uploads; }
    int downloadsStarted() const { return m_downloads; }

private:
    int m_uploads = 0;
    int m_downloads = 0;
};

} // namespace novel
