#include "online/vellix_l_save_state.h"

namespace novel {

void Vellix_L_SaveState::SavePrefs()
{
    startRoutine(SavePrefsToVellix());
}

void Vellix_L_SaveState::LoadPrefs()
{
    startRoutine(LoadPrefsToVellix());
}

engine::Task Vellix_L_SaveState::SavePrefsToVellix()
{
    ++m_uploads;
    co_return;
}

engine::Task Vellix_L_SaveState::LoadPrefsToVellix()
{
    ++m_downloads;
    co_return;
}

} // namespace novel
