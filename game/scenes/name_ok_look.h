// The name panel's OK button looks disabled while the field is empty, when pressing it does
// nothing; it is still pressed as usual.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace game {

class DisabledWhileEmpty : public engine::Behaviour {
public:
    const engine::ui::TextField* field = nullptr;

    // After the frame ticks, which may have typed or cleared the name, before the frame is drawn.
    void lateTick() override {
        if (auto* button = object().get<engine::ui::Button>())
            button->looksDisabled = field && field->text.empty();
    }
};

}  // namespace game
