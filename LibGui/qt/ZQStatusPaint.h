#pragma once
// When a window paints its status strip after the status changed: at once,
// with no event handled meanwhile, or later, by the event loop.

namespace ZQTarvel {

enum class ZQStatusPaint { AtOnce, Later };

} // namespace ZQTarvel
