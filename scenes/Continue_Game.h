#pragma once
#include <string>

#include "platform/component.h"

namespace Quorlin {

/// "Continue" on the main menus, shown only while a save can be resumed ("Level 2, wave 4 of 7"
/// beneath it): pressing it fades the screen and opens the saved level as it was. While a save
/// exists, starting a level afresh first asks here whether to drop it ("DropSave").
class Continue_Game final : public gw::Component {
public:
    void Continue();
    /// The question's answers: drop the save and go on with the start that asked, or keep it.
    void StartAfresh();
    void KeepSave();
    void CrossfadeDelayed();
    void ExitDelayed();

    /// A start button or level card calls this first: true when the question is shown instead
    /// (on "Start afresh" `then` of `who` runs); false when nothing needs asking.
    static bool askFirst(gw::Component& who, const char* then);

private:
    void Start() override;
    void showQuestion(bool on);

    gw::Ref<gw::Component> asker;  // the start that waits for the answer
    std::string then;
};

}  // namespace Quorlin
