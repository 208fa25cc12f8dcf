// What a backend draws again of the picture it showed: what the game wrote, everything after a
// palette change, and the pointer's boxes, so that neither a stale pointer nor a stale colour is
// left on the screen and an untouched picture is not sent again.
#include "platform/shown_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/mouse_driver.h"
#include "platform/platform.h"
#include "tests/support/null_backend.h"

namespace {

using platform::FrameDamage;

struct Box {
  int x0, y0, x1, y1;
};

TEST(ShownPicture, DrawsAgainWhatChangedAndThePointersBoxesWhereItWasAndIs) {
  // The pointer (12 x 19 pixels) shown with its tip at screen pixel (100, 50) when each case begins.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool changed;
    Box area;  // x1 < x0: nothing to draw again
    bool newPalette;
  } const cases[] = {
      {"nothing", [] {}, false, {0, 0, -1, -1}, false},
      {"a write away from the pointer",
       [] { platform::FrameAreaWritten(10, 10, 20, 20); },
       true,
       {10, 10, 20, 20},
       false},
      {"a write under the pointer",
       [] { platform::FrameAreaWritten(105, 55, 106, 56); },
       true,
       {100, 50, 111, 68},
       false},
      {"a write beside the pointer's box",
       [] { platform::FrameAreaWritten(112, 50, 112, 50); },
       true,
       {112, 50, 112, 50},
       false},
      {"the pointer moved", [] { platform::PointerMoved(400, 100); }, true, {100, 50, 211, 118}, false},
      {"the pointer moved within its driver pixel",
       [] { platform::PointerMoved(201, 50); },
       false,
       {0, 0, -1, -1},
       false},
      {"the pointer hidden",
       [] {
         platform::MouseRegisters r{2, 0, 0, 0};
         platform::MouseDriver(r);
       },
       true,
       {100, 50, 111, 68},
       false},
      {"the pointer moved off the bottom right",
       [] { platform::PointerMoved(639, 199); },
       true,
       {100, 50, 319, 199},
       false},
      {"a palette entry written", [] { platform::SetDacEntry(7, 1, 2, 3); }, true, {0, 0, 319, 199}, true},
  };
  static std::uint8_t frame[platform::ScreenBufferBytes];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::InstallBackend(std::make_unique<binora::testing::NullBackend>());
    platform::AttachFrameBuffer(frame);
    platform::SetGraphicsMode();
    platform::PointerMoved(200, 50);
    platform::MouseRegisters show{1, 0, 0, 0};
    platform::MouseDriver(show);
    platform::ShownPicture shown;
    EXPECT_TRUE(shown.Changed()) << "nothing shown yet";
    const auto first = shown.Take(false);
    EXPECT_TRUE(first.NewPalette);
    EXPECT_EQ(first.Area.X0, 0);
    EXPECT_EQ(first.Area.X1, platform::ScreenWidth - 1);
    EXPECT_EQ(first.Area.Y1, platform::ScreenHeight - 1);

    c.change();
    EXPECT_EQ(shown.Changed(), c.changed);
    const auto u = shown.Take(false);
    if (c.area.x1 < c.area.x0) {
      EXPECT_TRUE(u.Area.Empty());
    } else {
      EXPECT_EQ(u.Area.X0, c.area.x0);
      EXPECT_EQ(u.Area.Y0, c.area.y0);
      EXPECT_EQ(u.Area.X1, c.area.x1);
      EXPECT_EQ(u.Area.Y1, c.area.y1);
    }
    EXPECT_EQ(u.NewPalette, c.newPalette);
    EXPECT_EQ(u.Pointer, platform::mouseDriver.PointerShown);
    EXPECT_EQ(u.PointerX, platform::mouseDriver.X / 2);
    EXPECT_EQ(u.PointerY, platform::mouseDriver.Y);
    EXPECT_FALSE(shown.Changed()) << "all of it taken";
    EXPECT_TRUE(shown.Take(true).NewPalette) << "a backend that lost its picture draws it all";
  }
  platform::AttachFrameBuffer(nullptr);
  platform::InstallBackend(nullptr);
}

}  // namespace
