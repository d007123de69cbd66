/*
 * Holds the image button's decisions as functions over plain numbers: a kind or text mode goes in,
 * flags come out, and the gradient is cut into bands. Nothing is stored here; an empty optional
 * tells the caller to keep its present kind or mode. Span and colour of a band are worked out
 * separately and belong together by the band index.
 */
#include "common/ui/widgets/image_button_rules.h"

#include <cstdint>

std::optional<ImageButtonLook> LookOfKind(int kind) {
  ImageButtonLook look;
  switch (kind) {
    case kImageButtonFlat:
      look.flat = true;
      break;
    case kImageButtonPush:
      look.focusStyle = 1;
      break;
    case kImageButtonHoverPush:
      look.hover = true;
      break;
    case kImageButtonDropDown:
      look.dropDown = true;
      break;
    case kImageButtonHoverDropDown:
      look.hover = look.dropDown = true;
      break;
    case kImageButtonSplit:
      look.split = true;
      break;
    case kImageButtonHoverSplit:
      look.hover = look.split = true;
      break;
    case kImageButtonToggle:
      look.keepsCheck = true;
      break;
    case kImageButtonHoverToggle:
      look.hover = look.keepsCheck = true;
      break;
    case kImageButtonCheckBox:
    case kImageButtonRadio:
      look.focusStyle = 0;
      look.centred = false;
      break;
    case kImageButtonHyperlink:
      look.hyperlink = true;
      look.focusStyle = 0;
      look.centred = false;
      break;
    default:
      return std::nullopt;
  }
  return look;
}

std::optional<ImageButtonTextMode> LookOfTextMode(int mode) {
  switch (mode) {
    case 0:
      return ImageButtonTextMode{};
    case 1:
      return ImageButtonTextMode{true, false, false};
    case 2:
      return ImageButtonTextMode{true, true, false};
    case 3:
      return ImageButtonTextMode{true, false, true};
    default:
      return std::nullopt;
  }
}

bool KindHasCheckState(int kind) { return kind >= kImageButtonToggle && kind <= kImageButtonRadio; }

int CheckStateAfterClick(int kind, bool grouped, int current) {
  if (kind == kImageButtonRadio || grouped) return 1;
  return current ? 0 : 1;
}

std::pair<int, int> FaceBandSpan(int size, int band) {
  const double run = size;
  // Both ends use the same formula, so each band starts where the one before it ended. For size
  // 100, band 1 runs from 0.39 to 0.78 and comes out empty.
  return {static_cast<int>(band * run / kFaceBands), static_cast<int>((band + 1) * run / kFaceBands)};
}

COLORREF FaceBandColour(COLORREF start, COLORREF end, int band) {
  // Multiplying before dividing keeps the fraction: from 255 to 200, band 254 gives -13970 / 255 =
  // -54, hence 201.
  auto channel = [band](int from, int to) { return static_cast<std::uint8_t>(from + (to - from) * band / kFaceBands); };
  return RGB(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
             channel(GetBValue(start), GetBValue(end)));
}
