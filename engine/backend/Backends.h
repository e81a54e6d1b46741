// Factories of the concrete backends behind engine::Renderer. Only Renderer.cpp calls
// them (through Renderer::createWindow, createOffscreen and createNull); the rest of
// the engine sees the Renderer interface alone.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Renderer;

std::unique_ptr<Renderer> makeWindowBackend(const std::string& title, int width, int height);
std::unique_ptr<Renderer> makeOffscreenBackend(int width, int height);
std::unique_ptr<Renderer> makeNullBackend(int width, int height);

}  // namespace engine
