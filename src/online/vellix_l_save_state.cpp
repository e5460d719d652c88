#include "online/vellix_l_save_state.h"

#include "engine/core/debug_log.h"
#include "online/cloud_pairs.h"
#include "online/session_token.h"
#include "online/vellix_json_helper.h"
#include "online/vellix_key_value.h"
#include "online/vellix_routes.h"
#include "online/vellix_service.h"
#include "state/pref_access.h"

#include <utility>

namespace novel {
namespace {

constexpr std::string_view kTag = "[Vellix_L_SaveState]: ";
constexpr long kUnauthorized = 401;

void log(std::string_view text) { engine::DebugLog::log(std::string(kTag) + std::string(text)); }

} // namespace

void Vellix_L_SaveState::SavePrefs() { startRoutine(SavePrefsToVellix()); }

void Vellix_L_SaveState::LoadPrefs() { startRoutine(LoadPrefsToVellix()); }

engine::Task Vellix_L_SaveState::SavePrefsToVellix()
{
    int user_id = pref::get<PrefKey::id>();
    if (user_id <= 0)
        co_return;
    if (SessionToken::get().empty()) {
        // An id kept without its token (an old data folder, a token that could not be
        // written) would be refused by every request: the session is over.
        EndSession("");
        co_return;
    }
    for (auto& [key, value] : CloudPairs::collectUpload())
        startRoutine(Post_KeyValue(user_id, kGameId, key, value));
    co_await engine::nextFrame();
}

engine::Task Vellix_L_SaveState::Post_KeyValue(int user_id, int game_id, std::string key, std::string value)
{
    std::string token = SessionToken::get();
    auto request =
        VellixService::post(VellixRoutes::kSaveKeyValue, VellixRoutes::saveKeyValueForm(user_id, game_id, key, value),
                            VellixRoutes::authorizationHeaders(token));
    m_uploading.emplace_back(key, request);
    co_await VellixService::answer(request);
    std::erase_if(m_uploading, [&](const auto& sent) { return sent.second == request; });
    if (request->status() == kUnauthorized) {
        log("Failed to save player pref: " + key);
        engine::DebugLog::log(request->error());
        EndSession(token);
        co_return;
    }
    if (VellixService::failedOnNetwork(*request)) {
        log("Failed to save player pref: " + key);
        engine::DebugLog::log(request->error());
        co_return;
    }
    log("Saved player pref: " + key);
}

engine::Task Vellix_L_SaveState::LoadPrefsToVellix()
{
    int id = pref::get<PrefKey::id>();
    if (id <= 0)
        co_return;
    std::string token = SessionToken::get();
    if (token.empty()) {
        EndSession(token);
        co_return;
    }
    auto request = VellixService::get(VellixRoutes::fetchRoute(id), VellixRoutes::authorizationHeaders(token));
    co_await VellixService::answer(request);
    if (request->status() == kUnauthorized) {
        log("Failed to get player prefs");
        engine::DebugLog::log(request->error());
        EndSession(token);
        co_return;
    }
    if (VellixService::failedOnNetwork(*request)) {
        log("Failed to get player prefs");
        engine::DebugLog::log(request->error());
        co_return;
    }
    auto read = Vellix_JsonHelper::readJsonArray<Vellix_KeyValue>(request->text());
    if (!read.error.empty()) {
        // An answer that cannot be read is no success, whatever its HTTP status said.
        log("Could not read player prefs: " + read.error + "; nothing was changed");
        co_return;
    }
    log("Success retrieved player prefs");
    if (read.skipped > 0)
        log("Skipped " + std::to_string(read.skipped) + " entries of the player prefs that are not key/value pairs");
    CloudDownloadResult applied = CloudPairs::applyDownload(read.wrapper.array);
    constexpr std::size_t kShownIgnored = 20;
    for (std::size_t i = 0; i < applied.ignored.size() && i < kShownIgnored; ++i)
        log("Ignored player pref " + applied.ignored[i]);
    if (applied.ignored.size() > kShownIgnored)
        log("Ignored " + std::to_string(applied.ignored.size() - kShownIgnored) + " more player prefs");
}

void Vellix_L_SaveState::EndSession(const std::string& token)
{
    // A whole upload is refused at once; only the first answer logs out. A newer login
    // (another token) is not ended by answers to the old one.
    if (SessionToken::get() != token || pref::get<PrefKey::id>() <= 0)
        return;
    log("The service ended the session; logged out");
    pref::set<PrefKey::username>("");
    pref::set<PrefKey::id>(0);
    SessionToken::clear();
    m_sessionEndedNotice = true;
    OnSessionEnded.invoke();
}

std::vector<std::string> Vellix_L_SaveState::unansweredUploads() const
{
    std::vector<std::string> keys;
    for (const auto& [key, request] : m_uploading)
        if (!request->isDone())
            keys.push_back(key);
    return keys;
}

void Vellix_L_SaveState::logDroppedUploads() const
{
    auto keys = unansweredUploads();
    if (keys.empty())
        return;
    std::string names;
    for (const auto& key : keys)
        names += (names.empty() ? "" : ", ") + key;
    log("Quit before the service answered; dropped " + std::to_string(keys.size()) +
        (keys.size() == 1 ? " upload: " : " uploads: ") + names + " (all are sent again at the next start)");
}

bool Vellix_L_SaveState::takeSessionEndedNotice() { return std::exchange(m_sessionEndedNotice, false); }

} // namespace novel
