#include "app/game_host.h"

#include "app/persistent_objects.h"
#include "app/scene_list.h"
#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"
#include "engine/net/http.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "online/vellix_l_save_state.h"
#include "saves/save_slots.h"
#include "saves/slot_store.h"

#include <system_error>
#include <unistd.h>

namespace novel {

GameHost::GameHost(const HostOptions& options) : m_data(options.data), m_content(options.content)
{
    engine::Resources::setContentRoot(options.content);
    engine::Prefs::openInMemory();
    SlotStore::open(std::nullopt, options.content);
    engine::Platform::setOperatingSystemOverride(options.operatingSystem);
    configurePlatform(options);
    // Transfers advance once per frame, before anything in the frame looks at them.
    m_engine.addFrameHook([](float) { engine::Http::poll(); });
    m_engine.random().seed(options.seed);
    m_engine.setScreenSize(options.width, options.height);
    registerGameScenes(m_engine.scenes());
    // Made once, before any scene, so that every scene finds them and none makes its own.
    makePersistentObjects(m_engine);
}

GameHost::~GameHost()
{
    shutDown();
    engine::Platform::setOperatingSystemOverride(std::nullopt);
}

void GameHost::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The cloud upload started at quit gets a moment to reach the service; what it did
    // not answer by then is named in the log before the transfers are cancelled.
    if (!engine::Http::finishAll(std::chrono::seconds(3)))
        if (engine::Object* holder = m_engine.findWithTag("GameController"))
            if (auto* save = holder->getComponent<Vellix_L_SaveState>())
                save->logDroppedUploads();
    engine::Http::cancelAll();
    // Closing hands writes still held in memory to the file a last time.
    engine::Prefs::close();
    SlotStore::close();
    (void)save_slots::takePendingLoad();
}

engine::Result<void, engine::Error> GameHost::openStore()
{
    if (!m_data) {
        engine::Prefs::openInMemory();
        return {};
    }
    m_lock = NOVEL_TRY(engine::DataFolderLock::acquire(*m_data));
    engine::Prefs::open(*m_data);
    SlotStore::open(*m_data, m_content);
    return {};
}

std::string GameHost::firstScene() const
{
    auto name = const_cast<engine::Engine&>(m_engine).scenes().nameAt(0);
    return name ? *name : std::string();
}

bool GameHost::start(const std::string& scene) { return m_engine.startScene(scene); }

std::filesystem::path defaultContentFolder()
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "build/content";
    // An installed game keeps its content under the prefix's share folder, found from
    // the program's own place so a relocated prefix still works; a build folder keeps
    // it beside bin/.
    const auto prefix = self.parent_path().parent_path();
    const auto installed = prefix / "share" / "novel" / "content";
    if (std::filesystem::is_directory(installed / "Resources", error))
        return installed;
    return prefix / "content";
}

} // namespace novel
