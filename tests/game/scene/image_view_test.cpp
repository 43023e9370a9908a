#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SceneFixture.h"
#include "graphic/ImageUtil.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "stream/StreamBuffer.h"

using sdk::graphic::Image;

namespace {

constexpr std::uint32_t kActorColour = 0xFFC86432;  // opaque R 200, G 100, B 50

// The actor kaa: 40x60, opaque but for its transparent right-most 10 columns.
Image ActorPicture() {
  Image image = SolidImage(4, 40, 60, kActorColour);
  for (int y = 0; y < 60; ++y)
    for (int x = 30; x < 40; ++x) image.Data()[(y * 40 + x) * 4] = 0;
  return image;
}

class ImageViewTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    WritePng("image/actor", "kaa", ActorPicture());
    WritePng("image/actor", "talla", SolidImage(4, 40, 300, 0xFF808080));
    WritePng("system", "tall", SolidImage(3, 40, 300, 0x404040));
    // Filters: a dark grey block over the bottom half of the actor.
    WritePng("system", "filter_b", SolidImage(3, 20, 30, 0x404040));
    WritePng("system", "filter_c", SolidImage(3, 20, 30, 0x404040));
    WritePng("image/back", "room", SolidImage(3, 800, 600, 0xC8C8C8));
    WritePng("system", "red", SolidImage(3, 300, 300, 0xFF0000));
    WritePng("system", "green", SolidImage(3, 200, 200, 0x00FF00));
    WritePng("system", "blue", SolidImage(3, 100, 100, 0x0000FF));
  }

  Image Rendered() {
    Image target(sdk::graphic::BGR, 800, 600);
    cImageView::Instance()->Render(target);
    return target;
  }
};

// The road of one image command: "img1 kab" loads "kaa" from "image/actor",
// tints it as variant b and stands it centred on the bottom edge of layer 1.
TEST_F(ImageViewTest, ImageWordPutsTintedActorOnItsLayer) {
  Line("img1", "kab");
  const SceneRecord r = ReadRecord();
  EXPECT_EQ(r.layers[1].name, "kab");
  EXPECT_EQ(r.layers[1].x, 400);
  EXPECT_EQ(r.layers[1].y, 600);
  EXPECT_TRUE(cImageView::Instance()->IsDirty());

  const Image tinted = Rendered();
  EXPECT_FALSE(cImageView::Instance()->IsDirty());
  // The picture covers x 380..419, y 540..599; its right 10 columns stay clear.
  EXPECT_EQ(PixelAt(tinted, 379, 570), 0u);
  EXPECT_EQ(PixelAt(tinted, 390, 539), 0u);
  EXPECT_NE(PixelAt(tinted, 380, 540), 0u);
  EXPECT_NE(PixelAt(tinted, 409, 599), 0u);
  EXPECT_EQ(PixelAt(tinted, 410, 570), 0u);  // outline kept through the tint

  Line("img1", "kaa");
  const Image plain = Rendered();
  EXPECT_NE(HashOf(plain), HashOf(tinted));
  // An unknown variant letter leaves the picture as it is.
  Line("img1", "kaz");
  EXPECT_EQ(HashOf(Rendered()), HashOf(plain));
}

// Each variant's colour at a point the filter covers (400, 590: the filter
// lies at x 390..409, y 570..599) and one it leaves (385, 550), worked out
// from the blend formulas for the actor's R 200, G 100, B 50, with x / 255
// meaning (257x + 256) >> 16:
// - b, c: under the filter, Multiply by its grey 64, (d * 64) / 255; then
//   SoftLight, (d * (d + (2s * (255 - d)) / 255)) / 255, with s of 0x8F776E
//   (b) or 0x657895 (c). R of b: 2 * 143 * 55 / 255 = 61, 200 * 261 / 255 = 204;
// - d: SoftLight with 0xFFFFDD at opacity 200, d + ((f - d) * 200) / 255;
// - e: the grey (76R + 150G + 30B) >> 8 = 123 in every channel.
// The screen shows them drawn onto black by the alpha path that divides by
// 256, which leaves every channel above 0 one lower (204 shows as 0xCB).
TEST_F(ImageViewTest, VariantTints) {
  const struct {
    const char* name;
    std::uint32_t open, filtered;
  } cases[] = {
      {"kaa", 0xC76331, 0xC76331},  // 200, 100, 50
      {"kab", 0xCB5E2B, 0x351609},  // 204, 95, 44 and 54, 23, 10
      {"kac", 0xBD5F37, 0x28160C},  // 190, 96, 56 and 41, 23, 13
      {"kad", 0xE89247, 0xE89247},  // 233, 147, 72
      {"kae", 0x7A7A7A, 0x7A7A7A},  // 123
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Line("img1", c.name);
    const Image image = Rendered();
    EXPECT_EQ(PixelAt(image, 385, 550), c.open);
    EXPECT_EQ(PixelAt(image, 400, 590), c.filtered);
    EXPECT_EQ(PixelAt(image, 415, 550), 0u);  // the outline is kept
  }
}

TEST_F(ImageViewTest, GreyBackgroundOnAnyLayer) {
  cImageView::Instance()->Assign(0, "*room");
  // Grey 200 + AddSigned 0x665944: B 141, G 162, R 175 (less one at most).
  const std::uint32_t p = PixelAt(Rendered(), 10, 10);
  EXPECT_NEAR(int(p >> 16), 175, 1);
  EXPECT_NEAR(int((p >> 8) & 0xFF), 162, 1);
  EXPECT_NEAR(int(p & 0xFF), 141, 1);
  cImageView::Instance()->Assign(0, "");
  cImageView::Instance()->Assign(12, "*room");
  const SceneRecord r = ReadRecord();
  EXPECT_EQ(r.layers[12].x, 400);
  EXPECT_EQ(r.layers[12].y, 300);
  EXPECT_NEAR(int(PixelAt(Rendered(), 799, 599) >> 16), 175, 1);
}

TEST_F(ImageViewTest, ActorKeepsItsPlaceForANewExpression) {
  cImageView* view = cImageView::Instance();
  view->Assign(2, "kaa");
  view->MovePos(2, -100, 0);
  view->Assign(2, "kab");
  EXPECT_EQ(ReadRecord().layers[2].x, 300);
  view->Assign(2, "");  // empties the layer; the position stays
  EXPECT_EQ(ReadRecord().layers[2].x, 300);
  EXPECT_EQ(ReadRecord().layers[2].name, "");
  view->Assign(2, "kaa");  // an empty actor layer stands at its default place
  EXPECT_EQ(ReadRecord().layers[2].x, 400);
  EXPECT_EQ(ReadRecord().layers[2].y, 600);
}

TEST_F(ImageViewTest, PositionModes) {
  struct Case {
    int layer;
    bool vertical;
    std::uint8_t mode;
    int v;
    int expected;
  } cases[] = {
      {4, false, 0, 100, 100}, {4, false, 1, 100, 120}, {4, false, 2, 100, 80},
      {4, true, 0, 100, 100},  {4, true, 1, 100, 400},  {4, true, 2, 100, 100},
      {12, true, 0, 100, 100}, {12, true, 1, 100, 250}, {12, true, 2, 100, -50},
      {12, false, 1, 0, 20},   {12, false, 7, 55, 400},  // unknown mode: nothing stored
  };
  cImageView* view = cImageView::Instance();
  view->Assign(4, "talla");
  view->Assign(12, "tall");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << c.layer << " mode " << int(c.mode) << " v " << c.v);
    view->Assign(c.layer, c.layer == 4 ? "talla" : "tall");
    view->SetPosX(c.layer, 0, 400);
    if (c.vertical) view->SetPosY(c.layer, c.mode, c.v);
    else view->SetPosX(c.layer, c.mode, c.v);
    const LayerRecord l = ReadRecord().layers[c.layer];
    EXPECT_EQ(c.vertical ? l.y : l.x, c.expected);
  }
}

TEST_F(ImageViewTest, EmptyLayersAndBadLayerNumbers) {
  cImageView* view = cImageView::Instance();
  view->Render(cImageScreen::Instance()->GetCurrent());
  const int x = ReadRecord().layers[6].x;
  view->SetPosX(6, 0, 123);
  view->SetPosY(6, 0, 123);
  EXPECT_FALSE(view->IsDirty());
  EXPECT_EQ(ReadRecord().layers[6].x, x);
  view->MovePos(6, 5, 0);  // moves an empty layer's position too
  EXPECT_TRUE(view->IsDirty());
  EXPECT_EQ(ReadRecord().layers[6].x, x + 5);
  view->Render(cImageScreen::Instance()->GetCurrent());
  view->ToFront(0);
  view->ToBack(0);
  EXPECT_FALSE(view->IsDirty());

  EXPECT_THROW(view->Assign(20, "kaa"), std::logic_error);
  EXPECT_THROW(view->SetPosX(-1, 0, 0), std::logic_error);
  EXPECT_THROW(view->SetPosY(20, 0, 0), std::logic_error);
  EXPECT_THROW(view->MovePos(20, 0, 0), std::logic_error);
  EXPECT_THROW(view->ToFront(20), std::logic_error);
  EXPECT_THROW(view->ToBack(-1), std::logic_error);
  Image empty;
  EXPECT_THROW(view->Render(empty), std::logic_error);

  // A missing file: the name is stored, the old picture stays.
  view->Assign(3, "kaa");
  EXPECT_THROW(view->Assign(3, "nonea"), std::runtime_error);
  EXPECT_EQ(ReadRecord().layers[3].name, "nonea");
  EXPECT_NE(PixelAt(Rendered(), 385, 550), 0u);
}

TEST_F(ImageViewTest, ZOrder) {
  cImageView* view = cImageView::Instance();
  // red 300, green 200, blue 100 pixels square, all centred.
  struct Step {
    const char* op;
    int layer;
    std::uint32_t centre;    // top picture at (400, 300)
    std::uint32_t offset75;  // top of red and green at (475, 300)
  } steps[] = {
      {"assign red", 12, 0xFF0000, 0xFF0000},
      {"assign green", 15, 0x00FF00, 0x00FF00},
      {"assign blue", 17, 0x0000FF, 0x00FF00},
      {"back", 17, 0x00FF00, 0x00FF00},
      {"back", 15, 0xFF0000, 0xFF0000},
      {"front", 17, 0x0000FF, 0xFF0000},
      {"front", 5, 0x0000FF, 0xFF0000},  // a layer without picture is skipped
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.op);
    const std::string op = s.op;
    if (op == "assign red") view->Assign(s.layer, "red");
    else if (op == "assign green") view->Assign(s.layer, "green");
    else if (op == "assign blue") view->Assign(s.layer, "blue");
    else if (op == "back") view->ToBack(s.layer);
    else view->ToFront(s.layer);
    const Image frame = Rendered();
    EXPECT_EQ(PixelAt(frame, 400, 300), s.centre);
    EXPECT_EQ(PixelAt(frame, 475, 300), s.offset75);
  }
}

TEST_F(ImageViewTest, RecordSavedAndLoadedBack) {
  cImageView* view = cImageView::Instance();
  view->Assign(0, "room");
  view->Assign(15, "blue");
  view->Assign(7, "kab");
  view->Assign(2, "kac");
  view->MovePos(7, 33, -256);  // over the blue square
  view->Assign(3, "kaa");
  view->Assign(3, "");  // empty, but its position is written
  view->ToBack(15);
  const SceneRecord saved = ReadRecord();
  sdk::stream::buffer_io io;
  view->Save(io);
  const Image before = Rendered();
  EXPECT_NE(PixelAt(before, 420, 300), 0x0000FFu);  // 15 drawn below 7

  view->Clear();
  io.SetPos(0);
  view->Load(io);
  EXPECT_EQ(io.GetRemain(), 0);
  const SceneRecord loaded = ReadRecord();
  for (int i = 0; i < cImageView::kLayerCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded.layers[i].name, saved.layers[i].name);
    EXPECT_EQ(loaded.layers[i].x, saved.layers[i].x);
    EXPECT_EQ(loaded.layers[i].y, saved.layers[i].y);
  }
  EXPECT_EQ(saved.layers[7].x, 433);
  EXPECT_EQ(saved.layers[7].y, 344);
  // Layers come back in ascending order: 15 (sent back before) is above 7 now.
  const Image after = Rendered();
  EXPECT_EQ(PixelAt(after, 420, 300), 0x0000FFu);
  EXPECT_EQ(PixelAt(before, 385, 550), PixelAt(after, 385, 550));

  // A wrong tag or a record cut short changes nothing.
  sdk::stream::buffer_io bad;
  sdk::stream::WriteString(bad, "ImageDatb");
  bad.SetPos(0);
  EXPECT_THROW(view->Load(bad), std::runtime_error);
  sdk::stream::buffer_io cut;
  cut.bytes.assign(io.bytes.begin(), io.bytes.end() - 5);
  EXPECT_THROW(view->Load(cut), std::runtime_error);
  // Nor does a picture that fails to load, or a name that leaves its folder,
  // on the last layer of a record whose other layers are good.
  for (const char* name : {"missing", "../image/back/room", "/etc/hostname", "*../back/room"}) {
    SCOPED_TRACE(name);
    sdk::stream::buffer_io other;
    sdk::stream::WriteString(other, "ImageData");
    sdk::stream::WriteString(other, "");
    for (int i = 0; i < cImageView::kLayerCount; ++i) {
      sdk::stream::WriteString(other, i == 0 ? "room" : i == 19 ? name : "");
      other.Write("\0\0\0\0\0\0\0\0", 8);
    }
    other.SetPos(0);
    EXPECT_THROW(view->Load(other), std::runtime_error);
  }
  EXPECT_EQ(ReadRecord().layers[7].name, "kab");
  EXPECT_EQ(HashOf(Rendered()), HashOf(after));
}

TEST_F(ImageViewTest, VisualByColourOrPicture) {
  WritePng("image/visual", "ev01", SolidImage(3, 800, 600, 0x123456));
  Line("color", "sceneteal 32896");  // 0x008080
  cImageView* view = cImageView::Instance();
  view->Assign(5, "kaa");
  view->SetVisual("sceneteal");
  SceneRecord r = ReadRecord();
  EXPECT_EQ(r.visual, "sceneteal");
  EXPECT_EQ(r.layers[0].name, "");
  EXPECT_EQ(r.layers[5].name, "");
  EXPECT_EQ(PixelAt(Rendered(), 0, 0), 0x008080u);

  sdk::stream::buffer_io io;
  view->Save(io);
  sdk::stream::WriteString(io, "next record");
  view->SetVisual("ev01");
  EXPECT_EQ(PixelAt(Rendered(), 799, 599), 0x123456u);
  // A record with a visual restores it, whatever its layer entries hold, and
  // is read to its end.
  io.SetPos(0);
  view->Load(io);
  EXPECT_EQ(sdk::stream::ReadString(io), "next record");
  EXPECT_EQ(ReadRecord().visual, "sceneteal");
  EXPECT_EQ(PixelAt(Rendered(), 400, 300), 0x008080u);
}

}  // namespace
