// Whole requests to the account service over a throwaway SQLite store: the first byte
// picks the operation, the rest is its body (or "USER/GAME" ids, or a reset token).
// Whatever arrives, the answer is a status and a text; a 500 means a handler failed.
#include "account_service.h"
#include "mail_outbox.h"
#include "password_hasher.h"
#include "store.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace novel::server;

struct Service {
    std::filesystem::path folder;
    std::unique_ptr<Store> store;
    std::unique_ptr<PasswordHasher> hasher;
    std::unique_ptr<MailOutbox> outbox;
    std::unique_ptr<AccountService> service;
    std::string bearer;

    Service()
    {
        if (sodium_init() < 0)
            std::abort();
        std::string pattern = (std::filesystem::temp_directory_path() / "novel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        // Saves need not wait for the disk here: nothing survives the run anyway.
        auto opened = openStore("sqlite:" + (folder / "accounts.db").string(), 1, false);
        if (!opened)
            std::abort();
        store = std::move(opened).value();
        hasher = std::make_unique<PasswordHasher>(HashCost::minimum(), 1);
        outbox = std::make_unique<MailOutbox>(folder / "outbox");
        ServiceSettings settings;
        settings.loginAttemptsPerName = 0; // the fuzzer is one client sending many requests
        settings.attemptsPerAddress = 0;
        service = std::make_unique<AccountService>(*store, *hasher, *outbox, settings, [](std::string_view) {});
        // One account, logged in, so that the cloud-save operations get past the session check.
        service->registerAccount("first_name=A&last_name=B&email=a%40b.example&username=fuzz&password=secret12",
                                 "127.0.0.1");
        auto login = nlohmann::json::parse(service->authenticate("username=fuzz&password=secret12", "127.0.0.1").body,
                                           nullptr, false);
        if (!login.is_object() || !login.contains("session_token"))
            std::abort();
        bearer = "Bearer " + login["session_token"].get<std::string>();
    }
    ~Service()
    {
        service.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Service s;
    if (size == 0)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view client = "127.0.0.1";
    const std::string_view bearer = s.bearer;
    Reply reply;
    switch (data[0] % 7) {
    case 0:
        reply = s.service->authenticate(rest, client);
        break;
    case 1:
        reply = s.service->registerAccount(rest, client);
        break;
    case 2:
        reply = s.service->forgotPassword(rest, client);
        break;
    case 3:
        reply = s.service->resetPasswordPage(rest);
        break;
    case 4:
        reply = s.service->resetPassword(rest, client);
        break;
    case 5:
        reply = s.service->saveKeyValue(rest, bearer);
        break;
    default: {
        auto slash = rest.find('/');
        reply = s.service->gameData(rest.substr(0, slash), slash == rest.npos ? "" : rest.substr(slash + 1), bearer);
    }
    }
    if (reply.status >= 500 || reply.status < 200)
        std::abort();
    return 0;
}
