#include "menus/main_menu_controller.h"

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "kit/menu_notice.h"
#include "kit/saving_notice.h"
#include "kit/tall_layout.h"
#include "menus/menu_scene_names.h"
#include "menus/outside_links.h"
#include "menus/system_services.h"
#include "state/name.h"
#include "state/pref_access.h"

#include <algorithm>

namespace novel {

void MainMenuController::awake()
{
    gameControllerObject = engine().findWithTag("GameController");
    musicControllerObject = engine().findWithTag("MusicController");
    if (accountHooks().awake)
        accountHooks().awake(*this);
}

void MainMenuController::start()
{
    setMenuMusicVolume(engine(), pref::getOr<PrefKey::VolumeLevel>(0.5f));
    if (Name::firstName().empty() || Name::lastName().empty()) {
        engine().loadScene(std::string(scene_names::kPlayerName));
        return;
    }
    if (auto aside = engine::Prefs::takeMovedAside())
        MenuNotice::post("Saved progress",
                         "Saved progress could not be read and was kept aside as " + aside->filename().string());
    if (auto notice = MenuNotice::take())
        showMessage(notice->title, notice->text);
    std::string username = pref::get<PrefKey::username>();
    if (pref::get<PrefKey::id>() > 0) {
        if (LoginButtonText)
            LoginButtonText->setText(username);
        if (accountHooks().startUpload)
            accountHooks().startUpload(*this);
        // Belongs to this screen: leaving within 2 seconds cancels the download.
        invoke(
            [this] {
                if (accountHooks().LoadPlayerStateOnline)
                    accountHooks().LoadPlayerStateOnline(*this);
            },
            2.0);
    }
}

void MainMenuController::onStartGameClick()
{
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(menuSeasonScene);
}

void MainMenuController::onResumeClick() { engine().loadScene(std::string(scene_names::kGamePlay)); }

void MainMenuController::onLoadClick()
{
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(std::string(scene_names::kLoad));
}

void MainMenuController::onSettingsClick()
{
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(menuSettingsScene);
}

void MainMenuController::onHelpClick()
{
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(menuHelpScene);
}

void MainMenuController::onInfoClick() { openUrl(infoLink); }
void MainMenuController::onTwitterClick() { openUrl(twitterLink); }
void MainMenuController::onYoutubeClick() { openUrl(youtubeLink); }
void MainMenuController::onFacebookClick() { openUrl(facebookLink); }
void MainMenuController::onQuitClick() { engine().quit(); }

namespace {

constexpr std::string_view kGameName = "Lanterns of Umikaze";

// Hides `target` while `cover` is shown over it on an upright view.
class MakesWay : public engine::Component {
public:
    engine::Object* target = nullptr;
    engine::Object* cover = nullptr;
    void lateUpdate() override
    {
        auto* canvas = target ? target->getComponent<engine::RectTransform>()->canvas() : nullptr;
        if (!canvas || !cover)
            return;
        const bool show = !(canvas->tall() && cover->activeInHierarchy());
        if (target->activeSelf() != show)
            target->setActive(show);
    }
};

} // namespace

void buildMainMenuScene(engine::Engine& e)
{
    using engine::Vec2;
    auto& canvas = menu::buildScreen(e, {"menu_background", 24});
    auto& c = menu::controllerObject(e, "MainMenuController").addComponent<MainMenuController>();
    c.menuSettingsScene = std::string(scene_names::kSettings);
    c.menuHelpScene = std::string(scene_names::kHelp);
    c.menuSeasonScene = std::string(scene_names::kSeason);
    c.goBackSceneName = std::string(scene_names::kMainMenu);
    OutsideLinks links = OutsideLinks::load();
    c.facebookLink = links.facebookLink;
    c.youtubeLink = links.youtubeLink;
    c.twitterLink = links.twitterLink;
    c.infoLink = links.infoLink;

    // The game's name heads the view, whole on every shape, over artwork that fills it;
    // a dark plate keeps it readable on the bright sky.
    auto& plate =
        menu::panel(canvas, "GameTitlePlate", {0.5f, 0.f}, {0, 44}, {1240, 150}, engine::Color::rgb(14, 16, 32, 0.45f));
    plate.getComponent<engine::Image>()->raycastTarget = false;
    placeTall(plate, {0.5f, 0.f}, {0, 600}, {1040, 150});
    auto& title = menu::label(plate, "GameTitle", std::string(kGameName), {0.5f, 0.5f}, {0, 0}, {1200, 140}, 108,
                              engine::TextAlign::Center, engine::Color::rgb(255, 240, 210));
    title.minFontSize = 48;
    title.raycastTarget = false;
    placeTall(title.object(), {0.5f, 0.5f}, {0, 0}, {1000, 140});

    // Both columns start below the game's name.
    const float margin = 110, columnWidth = 660;
    auto& column = menu::panel(canvas, "MenuPanel", {0.f, 0.f}, {margin, 262}, {columnWidth, 650});
    // Upright, the account button heads the view with its panel opening under it, the
    // menu column follows under the game's name and the links make one row at the foot.
    // The column is wider there, so that a long name keeps the tall views' text size.
    const float tallColumnWidth = 840;
    placeTall(column, {0.5f, 0.f}, {0, 840}, {tallColumnWidth, 650});
    auto& welcome =
        menu::label(column, "Welcome", "Welcome, " + Name::name(), {0.5f, 0.f}, {0, 26}, {columnWidth - 40, 60},
                    menu_style::kSmallTextSize, engine::TextAlign::Center, menu_style::kSubtleText);
    welcome.minFontSize = 22; // a long name shrinks rather than leaving its line
    placeTall(welcome.object(), {0.5f, 0.f}, {0, 26}, {tallColumnWidth - 40, 60});

    struct Entry {
        const char* handler;
        const char* text;
        void (MainMenuController::*action)();
    };
    const Entry entries[] = {
        {"onStartGameClick", "Start", &MainMenuController::onStartGameClick},
        {"onResumeClick", "Continue", &MainMenuController::onResumeClick},
        {"onLoadClick", "Load", &MainMenuController::onLoadClick},
        {"onSettingsClick", "Settings", &MainMenuController::onSettingsClick},
        {"onHelpClick", "Help", &MainMenuController::onHelpClick},
        {"onQuitClick", "Quit", &MainMenuController::onQuitClick},
    };
    const float entryHeight = 84, entryStep = 94;
    float y = 96;
    for (const auto& entry : entries) {
        auto& b = menu::button(
            column, entry.handler, entry.text, {0.5f, 0.f}, {0, y}, [&c, a = entry.action] { (c.*a)(); },
            {columnWidth - 100, entryHeight}, 44,
            entry.action == &MainMenuController::onStartGameClick ? menu_style::kButtonAccent : menu_style::kButton);
        // Wider under a thumb.
        placeTall(b.object(), {0.5f, 0.f}, {0, y}, {tallColumnWidth - 140, entryHeight});
        y += entryStep;
    }

    // Outside links along the bottom; an address left empty hides its button.
    struct Link {
        const char* handler;
        const char* text;
        const std::string& url;
        void (MainMenuController::*action)();
    };
    const Link linkRow[] = {
        {"onInfoClick", "About", c.infoLink, &MainMenuController::onInfoClick},
        {"onTwitterClick", "News", c.twitterLink, &MainMenuController::onTwitterClick},
        {"onYoutubeClick", "Videos", c.youtubeLink, &MainMenuController::onYoutubeClick},
        {"onFacebookClick", "Community", c.facebookLink, &MainMenuController::onFacebookClick},
    };
    float x = margin;
    int index = 0;
    for (const auto& link : linkRow) {
        auto& b = menu::button(
            canvas, link.handler, link.text, {0.f, 1.f}, {x, -40}, [&c, a = link.action] { (c.*a)(); }, {224, 80},
            menu_style::kSmallTextSize - 6);
        b.object().setActive(!link.url.empty());
        // Narrow enough that the row ends left of the account panel when it opens.
        x += 240;
        const engine::Vec2 tallLink {240, 84};
        placeTall(b.object(), {0.5f, 1.f}, gridCell(index++, 4, tallLink, {12, 0}, -40), tallLink);
    }

    auto& account = canvas.createChild("AccountPanel");
    account.addComponent<engine::RectTransform>().place({1.f, 0.f}, {-margin, 262}, {720, 680});
    placeTall(account, {0.5f, 0.f}, {0, 40}, {720, 760});
    c.AccountPanel = &account;
    if (MainMenuController::accountHooks().build)
        MainMenuController::accountHooks().build(account, c);
    if (!c.LoginButtonText)
        if (auto* text = account.findChild("LoginButtonText"))
            c.LoginButtonText = text->getComponent<engine::Label>();

    // Upright, the account panel opens over the game's name, which makes way for it.
    if (engine::Object* panel = account.findChild("LoginPanel")) {
        auto& way = canvas.createChild("GameTitleMakesWay").addComponent<MakesWay>();
        way.target = &plate;
        way.cover = panel;
    }

    auto box = menu::messageBox(canvas, [&c] { c.onCloseMessageBox(); });
    c.MessageBox = box.box;
    c.MessageTitle = box.title;
    c.MessageText = box.text;
    // At the top of the whole view, not of the menu's band, which an upright view
    // puts in the middle under the game's name.
    addSavingNotice(canvas.parent() ? *canvas.parent() : canvas);
}

} // namespace novel
