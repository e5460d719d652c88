#pragma once
// A screen with the shared message box: one message at a time, closed by its control or
// by itself 3 seconds after it opened. A message that comes while one shows is dropped.
#include "engine/core/component.h"

#include <string>

namespace engine {
class Label;
class Object;
} // namespace engine

namespace novel {

class MessageBoxScreen : public engine::Component {
public:
    engine::Object* MessageBox = nullptr;
    engine::Label* MessageTitle = nullptr;
    engine::Label* MessageText = nullptr;

    // `closeAfter` is accepted for the callers' sake; the box always closes after 3 s.
    void showMessage(const std::string& title, const std::string& message, float closeAfter = 3);
    void onCloseMessageBox();

protected:
    engine::Task closeAfterTime(float time);
};

} // namespace novel
