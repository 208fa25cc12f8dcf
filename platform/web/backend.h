// The browser backend: the machine core on a page's canvas, with the page's pointer, touch, keys
// and clock. Built with Emscripten only; the page's side (web/page.js) queues the input events and
// shows the frames and the text screen's lines.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace platform::web {

std::unique_ptr<Backend> MakeWebBackend();

}  // namespace platform::web
