#pragma once
// A one-line text entry. A tap focuses it; typed text, Backspace and paste edit it at
// the end; Return or a tap elsewhere ends the edit. A password field shows dots.
#include "engine/ui/selectable.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class ContentType { Standard, Email, Password };

class InputField : public CloneableComponent<InputField, Selectable> {
public:
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0; // 0: no limit (counted in code points)
    std::string placeholder;

    const std::string& text() const { return m_text; }
    // Replaces the text when it differs (edits go through here).
    void setText(std::string value);
    // Replaces the text and marks the screen changed, whatever it held.
    void setTextWithoutNotify(std::string value);
    // What the field shows: the text, dots for a password, or the placeholder.
    std::string displayText() const;
    bool focused() const { return m_focused; }
    // Whether the text has as many characters as the limit allows.
    bool full() const;

    // Return while editing submits the form the field belongs to.
    void addSubmitListener(std::function<void()> l) { m_onSubmit.push_back(std::move(l)); }
    void submit();

    // Editing, as the event system drives it.
    void focus();
    void endEdit();
    void appendText(std::string_view utf8);
    void backspace();
    void onTap(Vec2) override { focus(); }

    void describe(nlohmann::ordered_json& out) const override;

private:
    std::string m_text;
    bool m_focused = false;
    std::vector<std::function<void()>> m_onSubmit;
};

} // namespace engine
