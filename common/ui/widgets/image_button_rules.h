// The decisions of the image button that do not need a widget: what each kind and text mode sets, the
// check state a click gives, and the colour bands of the gradient face.
#pragma once

#include <optional>
#include <utility>

#include "platform/winbase/colorref.h"

enum ImageButtonKind {
  kImageButtonFlat = 0,
  kImageButtonPush = 1,
  kImageButtonHoverPush = 2,
  kImageButtonDropDown = 3,
  kImageButtonHoverDropDown = 4,
  kImageButtonSplit = 5,
  kImageButtonHoverSplit = 6,
  kImageButtonToggle = 7,
  kImageButtonHoverToggle = 8,
  kImageButtonCheckBox = 9,
  kImageButtonRadio = 10,
  kImageButtonHyperlink = 11,
};

struct ImageButtonLook {
  bool flat = false;
  bool hover = false;
  bool dropDown = false;
  bool split = false;
  bool hyperlink = false;
  std::optional<int> focusStyle;  // set by some kinds, kept by the others
  bool centred = true;
  bool keepsCheck = false;  // the checked state survives the kind change
};

// The look of a kind; nothing for a kind above 11 (which only clears the five flags).
std::optional<ImageButtonLook> LookOfKind(int kind);

struct ImageButtonTextMode {
  bool captionShown = false;
  bool centred = false;
  bool wordWrap = false;
};

// 0 no caption, 1 single line left, 2 single line centred, 3 word-wrapped left; nothing above 3.
std::optional<ImageButtonTextMode> LookOfTextMode(int mode);

// Kinds 7 to 10 keep a checked state.
bool KindHasCheckState(int kind);

// The checked state after a click on a button of that kind: radios and grouped buttons are checked,
// the others toggle.
int CheckStateAfterClick(int kind, bool grouped, int current);

// The face gradient is 255 bands: band i covers [first, second) of a run of size pixels, in the colour
// whose every channel is start + (end - start) * i / 255, truncated.
std::pair<int, int> FaceBandSpan(int size, int band);
COLORREF FaceBandColour(COLORREF start, COLORREF end, int band);

constexpr int kFaceBands = 255;
constexpr COLORREF kHoverCaptionColour = 0x00B400;
constexpr COLORREF kHyperlinkColour = 0xE00000;
constexpr COLORREF kFaceGradientStart = 0xFFFFFF;
constexpr COLORREF kFaceGradientEnd = 0xD8C8C8;
constexpr COLORREF kFaceGradientHoverEnd = 0xDCDCDC;
