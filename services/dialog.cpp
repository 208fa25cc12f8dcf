// The dialog frame over its saved screen area, and the yes and no buttons.
#include "services/dialog.h"

#include "gfx/font.h"
#include "gfx/screen.h"
#include "services/images.h"
#include "services/texts.h"

namespace binora {

void OpenDialog() {
  GrabBlock(100, 60, 225, 120, images.SaveArea.data());
  FillBox(100, 60, 225, 120, 63);
  FrameBox(100, 60, 225, 120, 94);
  FrameBox(101, 61, 224, 119, 154);
  FrameBox(102, 62, 223, 118, 94);
}

void CloseDialog() { PutBlock(100, 60, images.SaveArea.data()); }

void DrawYesNoButtons() {
  FillBox(110, 93, 140, 105, 247);
  DrawPageText(Texts().Yes);
  FrameBox(110, 93, 140, 105, 0);
  FillBox(170, 93, 200, 105, 247);
  DrawPageText(Texts().No);
  FrameBox(170, 93, 200, 105, 0);
}

}  // namespace binora
