// The account panel's layout (canvas units inside the menu's 720 x 760 container):
//
//   OnClickLogin                 the account button at the top
//   LoginPanel                   the frame below it, closed at first, with HideLoginPanel
//     LoginDisplay               AuthUsername, AuthPassword, submit, new account, forgot
//     ProfileDisplay             DisplayUsername, save online, load online, log out
//     ForgotPasswordDisplay      ForgotPassword, submit
//     RegisterDisplay            the five registration fields, RegisterNotifications, submit
#include "online/account_panel_view.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "kit/account_panel_host.h"
#include "kit/menu_builder.h"
#include "kit/tall_layout.h"
#include "kit/ui_builder.h"
#include "online/account_components.h"
#include "online/account_panel_controller.h"
#include "online/vellix_l_save_state.h"

namespace novel {
namespace {

using engine::Vec2;

// Centred in the 720 wide frame, a 620 wide field leaves 50 units on either side. checkbox()
// repeats that 50 as its left offset, so a change of this width has to be carried over there.
constexpr float kFieldWidth = 620;
constexpr Vec2 kActionSize {560, 80};
constexpr int kFieldTextSize = 32;

// The displays all fill the same frame and so lie on top of one another. Each starts inactive,
// which leaves it to the controller to switch on the one it wants seen.
engine::Object& display(engine::Object& frame, const char* name)
{
    auto& o = frame.createChild(name);
    o.addComponent<engine::RectTransform>().fill();
    o.setActive(false);
    return o;
}

// The title's box spans y 24 to 88, clear of the first rows at 100. Its right end lies under the
// Close button, which begins at 720 - 16 - 150 = 554, so from the left edge at 50 a title has 504
// units before it runs beneath that button.
void heading(engine::Object& parent, std::string name, std::string text)
{
    menu::label(parent, std::move(name), std::move(text), {0.5f, 0.f}, {0, 24}, {kFieldWidth, 64},
                menu_style::kButtonTextSize, engine::TextAlign::Left, menu_style::kGold);
}

// `y` is measured down from the display's top and the box is 62 high, so the registration rows, 70
// apart, keep a gap of 8. The typed text sits in a child inset by 10 units, dark on the light box.
engine::InputField& field(engine::Object& parent, std::string name, const char* placeholder, float y,
                          engine::ContentType type = engine::ContentType::Standard, int limit = 64)
{
    auto& o = parent.createChild(std::move(name));
    o.addComponent<engine::RectTransform>().place({0.5f, 0.f}, {0, y}, {kFieldWidth, 62});
    o.addComponent<engine::Image>().color = engine::Color::rgb(244, 238, 226, 0.95f);
    auto& f = o.addComponent<engine::InputField>();
    f.placeholder = placeholder;
    f.contentType = type;
    f.characterLimit = limit;
    auto& text = o.createChild("Text");
    text.addComponent<engine::RectTransform>().fill(10);
    auto& l = text.addComponent<engine::Label>();
    l.fontSize = kFieldTextSize;
    l.alignment = engine::TextAlign::Left;
    l.color = engine::Color::rgb(20, 22, 40);
    return f;
}

// What a tap runs is `onClick`; the `handler` text is passed separately, so the two are kept alike
// by hand. At 80 high, buttons at 400 and 496 in the login form leave 16 between them.
engine::Button& action(engine::Object& parent, std::string handler, std::string text, float y,
                       std::function<void()> onClick, engine::Color color = menu_style::kButton)
{
    return menu::button(parent, std::move(handler), std::move(text), {0.5f, 0.f}, {0, y}, std::move(onClick),
                        kActionSize, kFieldTextSize + 4, color);
}

engine::Toggle& checkbox(engine::Object& parent, std::string name, std::string caption, float y)
{
    auto& o = parent.createChild(std::move(name));
    o.addComponent<engine::RectTransform>().place({0.f, 0.f}, {50, y}, {52, 52});
    o.addComponent<engine::Image>().color = engine::Color::rgb(244, 238, 226, 0.95f);
    auto& toggle = o.addComponent<engine::Toggle>();
    auto& mark = o.createChild("Checkmark");
    mark.addComponent<engine::RectTransform>().fill(10);
    auto& markImage = mark.addComponent<engine::Image>();
    markImage.color = menu_style::kButtonAccent;
    // Without this the mark, once shown, could catch the tap meant for the box beneath it.
    markImage.raycastTarget = false;
    mark.setActive(false);
    // The capture refers to the child object itself, not to the local name, so it stays valid
    // after this function returns for as long as the mark exists.
    toggle.addListener([&mark](bool on) { mark.setActive(on); });
    menu::label(parent, "RegisterNotificationsLabel", std::move(caption), {0.f, 0.f}, {120, y + 4}, {540, 48},
                kFieldTextSize, engine::TextAlign::Left, menu_style::kText);
    return toggle;
}

} // namespace

// Adds the controller first, because the handlers below capture it by reference and its pointers
// are filled in as the controls are made. Controller and controls therefore have to live and go
// together, as they do while both belong to `container`. `menu` is kept as a bare pointer and has
// to outlive its use by the controller.
AccountPanelController& buildAccountPanel(engine::Object& container, AccountPanelHost& menu)
{
    auto& c = container.addComponent<AccountPanelController>();
    c.menu = &menu;

    auto& login = menu::button(
        container, "OnClickLogin", std::string(AccountPanelController::kLogInText), {0.5f, 0.f}, {0, 0},
        [&c] { c.OnClickLogin(); }, {560, 96}, menu_style::kButtonTextSize, menu_style::kButtonAccent);
    // The lookup goes by the name the label has when the button is made, so it must come before
    // the rename. If there is no such child, the controller's LoginButtonText stays null, and that
    // null is handed on to the menu after this block.
    if (auto* text = login.object().findChild("Text")) {
        text->setName("LoginButtonText");
        c.LoginButtonText = text->getComponent<engine::Label>();
    }
    menu.LoginButtonText = c.LoginButtonText;

    // The account button is 96 high, so a top of 112 leaves 16 beneath it, and 112 + 648 ends
    // exactly at the container's 760.
    auto& frame = menu::panel(container, "LoginPanel", {0.5f, 0.f}, {0, 112}, {720, 648});
    frame.setTag(std::string(ui::kPanelTag));
    c.LoginPanel = &frame;

    auto& loginForm = display(frame, "LoginDisplay");
    c.LoginDisplay = &loginForm;
    heading(loginForm, "LoginTitle", "Log In");
    c.AuthUsername = &field(loginForm, "AuthUsername", "User name", 110);
    c.AuthPassword = &field(loginForm, "AuthPassword", "Password", 190, engine::ContentType::Password, 128);
    // Of the action() buttons only this one is kept, since the controller has to reach it again
    // while a login runs.
    c.SubmitLoginButton = &action(
        loginForm, "OnClickSubmitLogin", "Log In", 290, [&c] { c.OnClickSubmitLogin(); }, menu_style::kButtonAccent);
    action(loginForm, "OnClickRegisterLogin", "Create an account", 400, [&c] { c.OnClickRegisterLogin(); });
    action(loginForm, "OnClickForgotPassword", "Forgot password?", 496, [&c] { c.OnClickForgotPassword(); });

    auto& profile = display(frame, "ProfileDisplay");
    c.ProfileDisplay = &profile;
    heading(profile, "ProfileTitle", "Your Account");
    menu::label(profile, "LoggedInAs", "Logged in as", {0.5f, 0.f}, {0, 100}, {kFieldWidth, 50},
                menu_style::kSmallTextSize - 4, engine::TextAlign::Left, menu_style::kSubtleText);
    c.DisplayUsername = &menu::label(profile, "DisplayUsername", "", {0.5f, 0.f}, {0, 150}, {kFieldWidth, 60},
                                     menu_style::kButtonTextSize, engine::TextAlign::Left, menu_style::kText);
    action(profile, "SavePlayerStateOnline", "Save online", 260, [&c] { c.SavePlayerStateOnline(); });
    action(profile, "LoadPlayerStateOnline", "Load online", 356, [&c] { c.LoadPlayerStateOnline(); });
    action(
        profile, "OnClickLogout", "Log out", 480, [&c] { c.OnClickLogout(); }, menu_style::kButtonAccent);

    auto& forgot = display(frame, "ForgotPasswordDisplay");
    c.ForgotPasswordDisplay = &forgot;
    heading(forgot, "ForgotPasswordTitle", "Reset Password");
    auto& hint = menu::label(forgot, "ForgotPasswordHint", "We send a reset link to the address of your account.",
                             {0.5f, 0.f}, {0, 100}, {kFieldWidth, 80}, kFieldTextSize - 4, engine::TextAlign::TopLeft,
                             menu_style::kSubtleText);
    // Upright, the hint's text is raised to the tall views' smallest size: its two lines need more room.
    placeTall(hint.object(), {0.5f, 0.f}, {0, 96}, {kFieldWidth, 100});
    c.ForgotPassword = &field(forgot, "ForgotPassword", "E-mail address", 200, engine::ContentType::Email, 128);
    action(
        forgot, "OnSubmitResetRequest", "Send", 300, [&c] { c.OnSubmitResetRequest(); }, menu_style::kButtonAccent);

    auto& registration = display(frame, "RegisterDisplay");
    c.RegisterDisplay = &registration;
    heading(registration, "RegisterTitle", "Create Account");
    // Five fields 70 apart from 100 to 380, then the checkbox at 460 and the button at 540, which
    // ends at 620 of the frame's 648. Another row fits only if these steps are closed up.
    c.RegisterFirstName = &field(registration, "RegisterFirstName", "First name", 100);
    c.RegisterLastName = &field(registration, "RegisterLastName", "Last name", 170);
    c.RegisterUserName = &field(registration, "RegisterUserName", "User name", 240);
    c.RegisterEmail = &field(registration, "RegisterEmail", "E-mail address", 310, engine::ContentType::Email, 128);
    // The minimum of six is only wording here; the field is given just the upper limit of 128. A
    // change to the minimum has to change this text as well.
    c.RegisterPassword = &field(registration, "RegisterPassword", "Password (6 or more characters)", 380,
                                engine::ContentType::Password, 128);
    c.RegisterNotifications = &checkbox(registration, "RegisterNotifications", "Send me news", 460);
    action(
        registration, "OnClickRegister", "Register", 540, [&c] { c.OnClickRegister(); }, menu_style::kButtonAccent);

    // Return in a form's field submits that form.
    for (engine::InputField* f : {c.AuthUsername, c.AuthPassword})
        f->addSubmitListener([&c] { c.OnClickSubmitLogin(); });
    c.ForgotPassword->addSubmitListener([&c] { c.OnSubmitResetRequest(); });
    for (engine::InputField* f :
         {c.RegisterFirstName, c.RegisterLastName, c.RegisterUserName, c.RegisterEmail, c.RegisterPassword})
        f->addSubmitListener([&c] { c.OnClickRegister(); });

    // Closing by hand; on top of the displays so it is never covered.
    menu::button(
        frame, "HideLoginPanel", "Close", {1.f, 0.f}, {-16, 16}, [&c] { c.HideLoginPanel(); }, {150, 64},
        kFieldTextSize - 4);
    // The displays are inactive already, so opening the panel takes two switches: the frame and
    // one display.
    frame.setActive(false);
    return c;
}

// Fills the hooks with functions that capture nothing and look up what they need on each call, so
// no hook holds on to the panel of a menu that is gone. A second call merely assigns the same
// functions again.
void installAccountPanel()
{
    auto& hooks = AccountPanelHost::accountHooks();
    hooks.build = [](engine::Object& container, AccountPanelHost& menu) { buildAccountPanel(container, menu); };
    // Goes straight to the save component through the host's engine, so an upload does not need a
    // built panel. Where the component is not found, nothing is sent.
    hooks.startUpload = [](AccountPanelHost& host) {
        if (auto* save = findAccountComponent<Vellix_L_SaveState>(host.engine()))
            save->SavePrefs();
    };
    // Unlike the upload, this runs through the panel's controller, by the same method as the "Load
    // online" button. A menu with no account panel, or with one that lacks the controller, makes
    // it do nothing.
    hooks.LoadPlayerStateOnline = [](AccountPanelHost& menu) {
        auto* panel = menu.AccountPanel ? menu.AccountPanel->getComponent<AccountPanelController>() : nullptr;
        if (panel)
            panel->LoadPlayerStateOnline();
    };
}

} // namespace novel
