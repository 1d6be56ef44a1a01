// What the device offers beyond SDL: in a browser, the page's own services (vibration, the
// safe-area insets, an HTML field that brings up the phone's keyboard, storage that must be told
// to save); elsewhere SDL and the file system already do it all, and these do nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/events.h"
#include "engine/store/profile_lock.h"

namespace engine::sdl::device {

// A buzz of the device itself; false where there is none to ask for (the desktop).
bool vibrate(int milliseconds);

// The insets from each edge, in drawing pixels, that a notch or rounded corner covers; false
// where the device does not say.
bool safeAreaInsets(int& top, int& right, int& bottom, int& left);

// Whether the device brings its own field for typing over the game's (a browser on a phone);
// then the game places it over its focused text field, in drawing pixels, and takes what is
// typed there as text and key events.
bool ownsTextEntry();
void showTextEntry(float x, float y, float w, float h, const std::string& text,
                   std::size_t maxLength);
void hideTextEntry();
void takeTypedInput(std::vector<input::Event>& out);

// Returns once every file written to the player's folder so far is as safe as the device can
// make it: at once on a desktop (the profile store syncs its own files); in a browser, once the
// page has copied the folder to its durable storage. False when that failed.
bool saveUserFiles();

// How this device keeps a profile to one running game: a lock file beside it on a desktop; in a
// browser, where every tab of the page shares one storage, a lock that other tabs see.
std::unique_ptr<ProfileLocker> profileLocker();

// Counts a drawn frame, for the page's frame-rate figures.
void framePresented();

// Lets the device's own tools ask about the scene (a browser test through the page): the
// answer to a question about the object of that name, as JSON text. Only one at a time; an
// empty function takes it back.
using ObjectQuery =
    std::function<std::string(const std::string& question, const std::string& name)>;
void answerObjectQueries(ObjectQuery query);

}  // namespace engine::sdl::device
