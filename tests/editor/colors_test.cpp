// The colour set: defaults, the schemes that turn stored colours into drawn ones, repainting.
#include <gtest/gtest.h>

#include "support/viewfixture.h"

namespace dhe::test {
namespace {

// Checks a colour set by storing colours, choosing a scheme and reading back the drawn colour that
// the scheme derives from the stored one. Bright colours are kept between reads, so some tests
// change a stored or a system colour and then read again. The last two tests work on the colour
// set of an editor in a window and count the host's invalidations. kWindow and kGrayText name
// system colours; where a scheme has to calculate with one, the numbers come from the current
// screen.
const TKColor kWindow = SystemColor(scWindow);
const TKColor kGrayText = SystemColor(scGrayText);

TEST(Colors, DefaultsAndDescriptionsByIndex) {
  TKHexEditorColors c;
  struct Case {
    int index;
    TKColor color;
    const char* description;
  };
  const Case cases[] = {
      {0, SystemColor(scWindowText), "Address area text"},
      {3, 0x000080, "Digit area even column"},
      {4, 0x0000FF, "Digit area odd column"},
      {7, 0x000000, "Inactive caret background"},
      {9, 0x00FFFF, "Selected inactive caret text"},
      {12, kGrayText, "Selection background"},
      {13, SystemColor(scHighlight), "Focused selection background"},
      {18, kWindow, "Text area background"},
      {19, SystemColor(scWindowText), "Vertical lines"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.ColorSpec(k.index).Default, k.color) << k.index;
    EXPECT_EQ(c.ColorSpec(k.index).Name, k.description) << k.index;
    EXPECT_EQ(c.StoredColor(k.index), k.color) << k.index;  // filled in when created
  }
  EXPECT_EQ(c.MaxIndex(), 19);
  // Both neighbours of the valid range 0 to 19 are tried: an index outside it yields clNone and an
  // empty description.
  for (int outside : {-1, 20}) {
    EXPECT_EQ(c.ColorSpec(outside).Default, clNone);
    EXPECT_EQ(c.ColorSpec(outside).Name, "");
  }
}

TEST(Colors, BrightVersionRaisesLightnessHalfwayToWhite) {
  // Headless screen: clGrayText is (109, 109, 109). A gray v becomes (255 + v) / 2, rounded.
  struct Case {
    TKColor stored, bright;
  };
  // Maroon traced: 128 of 255 gives L = 0.25, and halfway to 1 is about 0.625. Scaling up to L =
  // 0.5 makes it pure red. The remaining 0.125 is a quarter of the way from 0.5 to 1, so the two
  // zero channels rise by a quarter of 255, to 64.
  const Case cases[] = {
      {0x000000, RGBColor(128, 128, 128)},
      {0xFFFFFF, 0xFFFFFF},
      {0x0000FF, RGBColor(255, 128, 128)},  // L = 0.5: channels move halfway to 1
      {0x000080, RGBColor(255, 64, 64)},    // L < 0.5: first scaled up to L = 0.5
      {kGrayText, RGBColor(182, 182, 182)},
  };
  for (const Case& k : cases) {
    TKHexEditorColors c;
    c.SetColor(ciDigitTextEven, k.stored);
    c.SetColorScheme(ecsBright);
    EXPECT_EQ(c.Color(ciDigitTextEven), k.bright) << std::hex << k.stored;
  }
}

TEST(Colors, BrightSingleBackgroundReadsBrightBkGndEvenOnTheFirstRead) {
  TKHexEditorColors c;
  c.SetColor(ciBkGnd, 0x000000);
  c.SetColorScheme(ecsBright);
  c.SetSingleBkGnd(true);
  // The areas are read before ciBkGnd itself. Reading ciBkGnd first could fill in its bright
  // colour and hide a failure to calculate it on demand.
  for (int i : {1, 5, 18}) EXPECT_EQ(c.Color(i), RGBColor(128, 128, 128)) << i;
  EXPECT_EQ(c.Color(ciBkGnd), RGBColor(128, 128, 128));

  // A cached bright colour follows a change of the stored one.
  c.SetColor(ciBkGnd, 0xFFFFFF);
  // Read through an area's index again, so the new white has to replace the cached gray for the
  // areas that borrow it too.
  EXPECT_EQ(c.Color(ciAddressBkGnd), 0xFFFFFFu);
  c.SetSingleBkGnd(false);
  EXPECT_EQ(c.Color(ciDigitTextOdd), RGBColor(255, 128, 128));
}

TEST(Colors, NormalSingleBackgroundReadsBkGndForTheThreeAreas) {
  TKHexEditorColors c;
  c.SetColor(ciBkGnd, 0x123456);
  c.SetSingleBkGnd(true);
  for (int i : {1, 5, 18}) EXPECT_EQ(c.Color(i), 0x123456u) << i;
  EXPECT_EQ(c.Color(ciSelBkGnd), kGrayText);
  c.SetSingleBkGnd(false);
  // The area's own colour was bypassed, not overwritten, so it is back once the switch is off.
  EXPECT_EQ(c.Color(ciDigitBkGnd), kWindow);
}

TEST(Colors, GrayedSchemeShowsNoHighlightBackgrounds) {
  TKHexEditorColors c;
  c.SetColorScheme(ecsGrayed);
  for (int i = 0; i <= 19; ++i) {
    // Indexes 7, 12 and 13 are the caret and selection backgrounds. In the window colour they
    // merge with the areas around them, so a selection does not show.
    const bool background = i == 1 || i == 2 || i == 5 || i == 7 || i == 8 || i == 12 || i == 13 || i == 18;
    EXPECT_EQ(c.Color(i), background ? kWindow : kGrayText) << i;
  }
}

TEST(Colors, GrayScaleWeighsTheChannelsAndIgnoresSingleBackground) {
  struct Case {
    TKColor stored;
    std::uint8_t gray;
  };
  // The weighted channels are added before one division by 100. White shows the difference: 5355 +
  // 18360 + 1785 = 25500 gives 255, while dividing each channel first would give 53 + 183 + 17 =
  // 253.
  const Case cases[] = {
      {0x0000FF, 53},                    // 21 * 255 / 100
      {0x000080, 26},                    // 21 * 128 / 100
      {0x00FF00, 183},                   // 72 * 255 / 100
      {0xFF0000, 17},                    // 7 * 255 / 100
      {0xFFFFFF, 255},
      {SystemColor(scHighlight), 101},   // headless (0, 120, 215): (8640 + 1505) / 100
  };
  for (const Case& k : cases) {
    TKHexEditorColors c;
    c.SetColor(ciAddressBkGnd, k.stored);
    // If the scheme honoured the single background, this white would turn up as gray 255 in place
    // of the expected value.
    c.SetColor(ciBkGnd, 0xFFFFFF);
    c.SetColorScheme(ecsGrayScale);
    c.SetSingleBkGnd(true);
    EXPECT_EQ(c.Color(ciAddressBkGnd), RGBColor(k.gray, k.gray, k.gray)) << std::hex << k.stored;
  }
}

TEST(Colors, BrightColoursFollowASystemColourChange) {
  class WhiteText : public THeadlessScreen {
   public:
    TKColor SystemColorValue(int index) const override {
      return index == scWindowText ? 0xFFFFFF : THeadlessScreen::SystemColorValue(index);
    }
  };
  Windowed w;
  TKHexEditorColors& c = w.e.Colors();
  c.SetColorScheme(ecsBright);
  EXPECT_EQ(c.Color(ciAddressText), RGBColor(128, 128, 128));
  auto previous = SetScreen(std::make_unique<WhiteText>());
  const int before = w.host.invalidations;
  // The stored colour is a system colour and has not changed itself, so this notice is what makes
  // the set drop the bright value made from black.
  static_cast<TKCustomControl&>(w.e).SystemColorsChanged();  // as the window reports it
  EXPECT_EQ(c.Color(ciAddressText), 0xFFFFFFu);
  EXPECT_GT(w.host.invalidations, before);
  // A failed EXPECT does not end the test, so the old screen comes back either way. The notice
  // must follow it, as the kept bright colour was made from white by then.
  SetScreen(std::move(previous));
  static_cast<TKCustomControl&>(w.e).SystemColorsChanged();
  EXPECT_EQ(c.Color(ciAddressText), RGBColor(128, 128, 128));
}

TEST(Colors, OnlyARealChangeRepaintsTheControl) {
  Windowed w;
  const int before = w.host.invalidations;
  w.e.Colors().SetColor(ciBkGnd, kWindow);
  EXPECT_EQ(w.host.invalidations, before);
  w.e.Colors().SetColor(ciBkGnd, 0x123456);
  EXPECT_GT(w.host.invalidations, before);

  TKHexEditorColors other;
  other.SetColor(ciVertLines, 0x654321);
  const int beforeAssign = w.host.invalidations;
  // Assigning brings over untouched defaults as well: ciBkGnd goes from 0x123456 back to the
  // window colour that the other set holds.
  w.e.SetColors(other);
  EXPECT_EQ(w.e.Colors().StoredColor(ciVertLines), 0x654321u);
  EXPECT_EQ(w.e.Colors().StoredColor(ciBkGnd), kWindow);
  EXPECT_GT(w.host.invalidations, beforeAssign);
}

}  // namespace
}  // namespace dhe::test
