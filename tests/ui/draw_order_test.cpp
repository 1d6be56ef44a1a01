// The UI system keeps the widgets' drawing order between frames; whatever happens to the tree, it
// must answer as working the order out afresh would, and so must what is covered by a panel.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/hierarchy.h"
#include "ui_scene.h"

namespace {

using engine::GameObject;
using engine::ui::Panel;

std::vector<std::string> names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (const GameObject* o : objects)
        out.push_back(o->name());
    return out;
}

class DrawOrderTest : public uitest::UiScene {
protected:
    // Checked after every step: the kept order, the fresh one, and a panel's cover.
    void expectFresh(const std::string& step) {
        EXPECT_EQ(names(ui->drawOrder(w())), names(engine::ui::drawOrder(w()))) << step;
        EXPECT_EQ(ui->canvases(w()), engine::ui::activeCanvases(w())) << step;
        EXPECT_EQ(ui->covered(*button), coveredAfresh(*button)) << step;
    }

    // A visible modal panel drawn after the object.
    bool coveredAfresh(const GameObject& object) {
        const std::vector<GameObject*> order = engine::ui::drawOrder(w());
        bool after = false;
        for (const GameObject* o : order) {
            if (after && o->get<Panel>() && o->get<Panel>()->modal) return true;
            after = after || o == &object;
        }
        return false;
    }

    GameObject* button = nullptr;
};

TEST_F(DrawOrderTest, KeptOrderFollowsEveryChangeOfTheTree) {
    button = &widget("button", {100, 100, 200, 100});
    GameObject* second = nullptr;
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"nothing yet", [] {}},
        {"a panel over the button",
         [&] {
             widget("panel", {0, 0, 800, 600});
         }},
        {"the panel made modal", [&] { w().find("panel")->add<Panel>().modal = true; }},
        {"a child in the panel",
         [&] {
             widget("inside", {10, 10, 50, 50}, w().find("panel"));
         }},
        {"the panel hidden", [&] { w().find("panel")->hide(); }},
        {"the panel shown", [&] { w().find("panel")->show(); }},
        {"the button moved above the panel",
         [&] {
             button->setParent(nullptr);
             button->setParent(canvasObject);
         }},
        {"a second canvas",
         [&] {
             second = &w().create("second");
             second->add<engine::ui::Canvas>();
             widget("on second", {0, 0, 10, 10}, second);
         }},
        {"the first canvas hidden", [&] { canvasObject->hide(); }},
        {"the first canvas shown", [&] { canvasObject->show(); }},
        {"the panel removed", [&] { w().find("panel")->remove(); }},
        {"a frame frees it", [&] { h.step(); }},
        {"the second canvas removed", [&] { second->remove(); }},
    };
    for (const auto& [step, change] : steps) {
        change();
        expectFresh(step);
        h.step();
        expectFresh(step + ", a frame later");
    }
}

}  // namespace
