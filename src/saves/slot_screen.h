#pragma once
// The Save and Load screens: one table-driven screen that shows a page of slots at a
// time, each a card with the thumbnail of the scene as it was, the route and chapter
// title, the line's first words and when it was saved (or that the slot is empty or
// its save damaged). Saving over a used slot and deleting a slot ask first.
//
// Controls, named for scripts and numbered in the terminal: `SaveSlot<N>` or
// `LoadSlot<N>` (N the slot's number, 1..36 on the six pages of the reader's own,
// 37..42 the quick and automatic saves on a page of their own, shown on the Load
// screen only), `DeleteSlot<N>`, `SlotPagePrevious`, `SlotPageNext`, the question's
// `SlotQuestionYes` and `SlotQuestionNo`, and the screen's close control.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "kit/ui_builder.h"
#include "saves/save_slots.h"
#include "saves/slot_store.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Label;
class Object;
} // namespace engine

namespace novel {

enum class SlotScreenMode { Save, Load, Count };

struct SlotScreenRow {
    SlotScreenMode mode;
    std::string_view title;
    std::string_view slotPrefix; // the cards' names: prefix + slot number
    int pages;                   // pages the screen turns through
};

inline constexpr std::array<SlotScreenRow, static_cast<std::size_t>(SlotScreenMode::Count)> kSlotScreens {{
    {SlotScreenMode::Save, "Save", "SaveSlot", slots::kManualPages},
    {SlotScreenMode::Load, "Load", "LoadSlot", slots::kPages},
}};
static_assert(kSlotScreens[0].mode == SlotScreenMode::Save && kSlotScreens[1].mode == SlotScreenMode::Load,
              "kSlotScreens rows follow SlotScreenMode");

constexpr const SlotScreenRow& slotScreenRow(SlotScreenMode mode)
{
    return kSlotScreens[static_cast<std::size_t>(mode)];
}

// How the host screen draws it.
struct SlotScreenLook {
    engine::Color backdrop;
    engine::Color card;
    engine::Color text;
    engine::Color mutedText;
    engine::Color accent;
    ui::ButtonLook button;
};

class SlotScreen : public engine::Component {
public:
    // Shows the screen at the page last shown (`snapshot`: what Save writes).
    void open(std::optional<save_slots::Snapshot> snapshot = std::nullopt);
    // Back from the screen: closes an open question first, else the screen itself.
    void back();
    bool isOpen() const;
    bool questionOpen() const;
    int page() const { return m_page; }

    void clickSlot(int card); // 0-based card on the page
    void clickDelete(int card);
    void SlotPageNext();
    void SlotPagePrevious();
    void SlotQuestionYes();
    void SlotQuestionNo();
    // Shows the page again from the store.
    void refresh();

    void describe(nlohmann::ordered_json& out) const override;

    // Filled by buildSlotScreen.
    const SlotScreenRow* row = nullptr;
    std::function<void()> onClose; // the screen's own close (hide it, or go back)
    engine::Object* panel = nullptr;
    struct Card {
        engine::Button* button = nullptr;
        engine::Image* thumbnail = nullptr;
        engine::Label* caption = nullptr;
        engine::Label* words = nullptr;
        engine::Label* date = nullptr;
        engine::Button* deleteButton = nullptr;
    };
    std::array<Card, slots::kPerPage> cards {};
    engine::Label* pageText = nullptr;
    engine::Label* notice = nullptr;
    engine::Object* question = nullptr;
    engine::Label* questionText = nullptr;
    engine::Button* previousButton = nullptr;
    engine::Button* nextButton = nullptr;

private:
    void ask(std::string text, std::function<void()> yes);
    void say(const std::string& text);
    void saveInto(int slot);
    int slotOf(int card) const { return m_page * slots::kPerPage + card + 1; }

    int m_page = 0;
    std::optional<save_slots::Snapshot> m_snapshot;
    std::function<void()> m_onYes;
};

// Builds the screen under `canvas` (hidden when `hidden`), on a full-cover backdrop that
// keeps taps off what lies under it; `closeName` names its close control.
SlotScreen& buildSlotScreen(engine::Object& canvas, SlotScreenMode mode, const SlotScreenLook& look,
                            std::string closeName, std::function<void()> onClose, bool hidden);

} // namespace novel
