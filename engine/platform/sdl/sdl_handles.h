// Owning handles for SDL objects, so that every early return frees what it made.
#pragma once

#include <SDL.h>

#include <memory>

namespace engine::sdl {

template <auto Destroy>
struct SdlDeleter {
    template <class T>
    void operator()(T* object) const {
        if (object) Destroy(object);
    }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_FreeSurface>>;
using RwPtr = std::unique_ptr<SDL_RWops, SdlDeleter<SDL_RWclose>>;
using ControllerPtr = std::unique_ptr<SDL_GameController, SdlDeleter<SDL_GameControllerClose>>;
using HapticPtr = std::unique_ptr<SDL_Haptic, SdlDeleter<SDL_HapticClose>>;

}  // namespace engine::sdl
